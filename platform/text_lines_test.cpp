#include "platform/text_lines.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string bytes;
  Lines lines;
};

TEST(SplitTextLines, EndsLinesAtLfOrCrLfDropsLoneCrStopsAtCharacter26) {
  const SplitCase cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo", {"one", "two"}},
      {"\n\n", {"", ""}},
      {"a\rb\r\n", {"ab"}},
      {"one\r", {"one"}},
      {"\r", {}},
      {"one\r\n\x1a"
       "after\r\n",
       {"one"}},
      {"on\x1a"
       "e\n",
       {"on"}},
      {"\x1a", {}},
      {std::string("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
      {"\xe4\xf6\n", {"\xe4\xf6"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << c.bytes;
}

TEST(JoinTextLines, EndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinTextLines({}), "");
  EXPECT_EQ(JoinTextLines({""}), "\r\n");
  EXPECT_EQ(JoinTextLines({"a", "", "b c"}), "a\r\n\r\nb c\r\n");
  Lines lines = {"first", "", "last"};
  EXPECT_EQ(SplitTextLines(JoinTextLines(lines)), lines);
}

}  // namespace

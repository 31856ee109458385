#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// The date and time in a line, so that whole screens can be compared.
std::vector<std::string> WithoutDates(const std::vector<std::string>& lines) {
  const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  std::vector<std::string> plain;
  for (const auto& line : lines) plain.push_back(std::regex_replace(line, stamp, "<now>"));
  return plain;
}

TEST(Start, NothingToDoGoesFromTheListsToTheClosingLine) {
  Sandbox box;
  std::filesystem::create_directories(box.Drive('C') / "Docs");
  std::filesystem::create_directories(box.Drive('E') / "Docs");
  auto result = e2e::Run(box, {"E:\\Docs"}, "S\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  std::vector<std::string> expected = {
      "Date and time: <now>",
      "",
      "Folderpairs to be synchronized (internal disk *** extramemory):",
      "C:\\Docs *** E:\\Docs",
      "",
      "If this choice is unsuccessful then press Esc,",
      "if the subfolders should be excluded then press N,",
      "if the subfolders should be included then press S: S",
      "Scanning extramemory ...",
      "Scanning internal disk ...",
      "Comparing the files ...",
      "",
      "0 equal files in both folders,",
      "",
      "0 new files on the internal disk (C):",
      "",
      "0 updated files on the internal disk (C):",
      "",
      "0 new files in the extramemory (M):",
      "",
      "0 updated files in the extramemory (M):",
      "",
      "Date and time: <now> all done, press ENTER!",
  };
  EXPECT_EQ(WithoutDates(result.Lines()), expected);
  // No menu, so nothing failed and no log was written.
  EXPECT_FALSE(std::filesystem::exists(box.Drive('E') / "Twinfodunprocessed.txt"));
}

TEST(Start, PipedLinesFollowTheTextFileRules) {
  struct Case {
    const char* typed;  // after the answer S
    bool closingLine;   // X was read as a line and the run ended normally
  } cases[] = {
      {"X\r\n\n", true},  // the CR before LF is no part of the line
      {"X\n\n", true},
      {"X", false},          // the input ends before the line is whole
      {"\x1aX\n\n", false},  // character 26 ends the input
  };
  for (const Case& c : cases) {
    Sandbox box;
    std::filesystem::create_directories(box.Drive('C') / "Docs");
    WriteFile(box.Drive('E') / "Docs" / "new.txt", "new");
    auto result = e2e::Run(box, {"E:\\Docs"}, std::string("S") + c.typed);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(WithoutDates(result.Lines()).back(),
              c.closingLine ? "Write control symbols: Date and time: <now> all done, press ENTER!"
                            : "Write control symbols: ")
        << c.typed;
  }
}

TEST(Start, EndOfInputEndsTheRunAtOnce) {
  Sandbox box;
  std::filesystem::create_directories(box.Drive('E') / "Docs");
  std::filesystem::create_directories(box.Drive('C') / "Docs");
  auto result = e2e::Run(box, {"E:\\Docs"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.Lines().back(), "if the subfolders should be included then press S: ");
}

}  // namespace
}  // namespace e2e

#include <gtest/gtest.h>

#include <regex>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const std::regex dateTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

TEST(Start, PipedEnterEndsWithTheClosingLine) {
  Sandbox box;
  // With an argument the run goes past the help screen.
  auto result = e2e::Run(box, {"C:\\"}, "\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  auto lines = result.Lines();
  ASSERT_GE(lines.size(), 2u) << result.output;
  EXPECT_TRUE(std::regex_match(lines[0], std::regex("Date and time: " R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
      << lines[0];
  EXPECT_EQ(lines[1], "");
}

TEST(Start, EndOfInputEndsTheRunAtOnce) {
  Sandbox box;
  auto result = e2e::Run(box, {"C:\\"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.timedOut);
}

}  // namespace
}  // namespace e2e

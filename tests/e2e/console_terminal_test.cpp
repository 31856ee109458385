#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

TEST(ConsoleTerminal, KeysGiveTheCodesOfTheKeyTable) {
  if (OnWine()) GTEST_SKIP() << "the key echo tool is built for POSIX only";
  Sandbox box;
  auto result = RunInTerminal(box, {},
                              {
                                  "\x1bOP",      // F1
                                  "\x1b[1;5A",   // Ctrl+Up
                                  "\x1b\x1bOP",  // Alt+F1
                                  "\x03",        // Ctrl+C
                                  "\x1b",        // Esc alone
                                  "ab",          // two keys at once
                                  "\x1b"
                                  "a",    // Alt+A
                                  "qhi",  // q, then the start of a line
                                  "!\r",  // the rest of that line
                              },
                              24, 30, TWINFOLD_KEY_ECHO);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(KeyEchoReports(result.output), (std::vector<std::string>{
                                               "waiting no key 0",
                                               "waiting no key 59",
                                               "waiting no key 0",
                                               "waiting no key 141",
                                               "waiting no key 0",
                                               "waiting no key 104",
                                               "waiting no key 3",
                                               "waiting no key 27",
                                               "waiting no key 97",
                                               "waiting yes key 98",
                                               "waiting no key 0",
                                               "waiting no key 30",
                                               "waiting no key 113",
                                               "line [hi!]",
                                           }))
      << result.output;
}

TEST(ConsoleTerminal, ScreenIsTitledAndPaintedInTheNormalColours) {
  if (OnWine()) GTEST_SKIP() << "the Windows console's own sequences differ";
  Sandbox box;
  // N answers the subfolder question; ENTER the closing line.
  auto result = RunInTerminal(box, {"C:\\"}, {"N", "\r"});
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string& out = result.output;
  size_t title = out.find("\x1b]0;  Twinfold  2011-02-17   QX\x07");
  // Black on white, or light red on black on a Sunday.
  size_t colours = out.find("\x1b[30;107m");
  if (colours == std::string::npos) colours = out.find("\x1b[91;40m");
  size_t painted = out.find("\x1b[2J\x1b[H", colours == std::string::npos ? 0 : colours);
  size_t dateLine = out.find("Date and time: ");
  ASSERT_NE(title, std::string::npos) << out;
  ASSERT_NE(colours, std::string::npos) << out;
  ASSERT_NE(painted, std::string::npos) << out;
  ASSERT_NE(dateLine, std::string::npos) << out;
  EXPECT_LT(title, dateLine);
  EXPECT_LT(painted, dateLine);
  EXPECT_NE(out.find("all done, press ENTER!"), std::string::npos) << out;
}

TEST(ConsoleTerminal, PipedOutputHoldsNoControlSequence) {
  Sandbox box;
  auto result = e2e::Run(box, {"C:\\"}, "\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\a'), std::string::npos) << result.output;
}

}  // namespace
}  // namespace e2e

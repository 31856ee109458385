#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

// Keys typed one chunk at a time, as a terminal sends them to the program
// and, under Wine, to Wine's console; what the key echo tool reports for them.
struct KeyCase {
  const char* posix;  // nullptr: not typed on this target
  const char* wine;
  std::vector<std::string> reports;
};

const KeyCase keyCases[] = {
    {"\x1bOP", "\x1bOP", {"waiting no key 0", "waiting no key 59"}},         // F1
    {"\x1b[1;5A", "\x1b[1;5A", {"waiting no key 0", "waiting no key 141"}},  // Ctrl+Up
    {"\x1b\x1bOP", nullptr, {"waiting no key 0", "waiting no key 104"}},     // Alt+F1 (2)
    {"\x1b[1;3P", "\x1b[1;3P", {"waiting no key 0", "waiting no key 104"}},  // Alt+F1
    {"\x1b[3~", "\x1b[3~", {"waiting no key 0", "waiting no key 83"}},       // Delete
    {"\x03", nullptr, {"waiting no key 3"}},                                 // Ctrl+C (1)
    {"\x1b", "\x1b", {"waiting no key 27"}},                                 // Esc alone
    {"ab", "ab", {"waiting no key 97", "waiting yes key 98"}},               // two at once
    {"\033a", nullptr, {"waiting no key 0", "waiting no key 30"}},           // Alt+A (2)
    {"qhi", "qhi", {"waiting no key 113"}},  // q, then the start of a line
    {"!\r", "!\r", {"line [hi!]"}},          // the rest of that line
};
// (1) Wine's terminal console leaves Ctrl+C to the terminal, which stops the program.
// (2) Wine's console does not read an Esc before a key as Alt.

TEST(ConsoleTerminal, KeysGiveTheCodesOfTheKeyTable) {
  std::vector<std::string> keys, expected;
  for (const KeyCase& c : keyCases) {
    const char* typed = OnWine() ? c.wine : c.posix;
    if (typed == nullptr) continue;
    keys.push_back(typed);
    expected.insert(expected.end(), c.reports.begin(), c.reports.end());
  }
  Sandbox box;
  auto result = RunInTerminal(box, {}, keys, 24, OnWine() ? 60 : 30, TWINFOLD_KEY_ECHO);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(KeyEchoReports(OnWine() ? DrawnText(result.output) : result.output), expected)
      << result.output;
}

TEST(ConsoleTerminal, ScreenIsTitledAndPaintedInTheNormalColours) {
  if (OnWine()) GTEST_SKIP() << "the Windows console's own sequences differ";
  Sandbox box;
  box.Drive('E');
  // N answers the subfolder question; ENTER the closing line.
  auto result = RunInTerminal(box, {"E:\\"}, {"N", "\r"});
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string& out = result.output;
  size_t title = out.find("\x1b]0;  Twinfold  2011-02-17   QX\x07");
  // Black on white, or light red on black on a Sunday.
  size_t colours = out.find(TodayIsSunday() ? "\x1b[91;40m" : "\x1b[30;107m");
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
  box.Drive('E');
  auto result = e2e::Run(box, {"E:\\"}, "\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\a'), std::string::npos) << result.output;
}

}  // namespace
}  // namespace e2e

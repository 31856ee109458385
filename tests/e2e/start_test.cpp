#include <gtest/gtest.h>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

TEST(Start, NothingToDoGoesFromTheListsToTheClosingLine) {
  // The whole screen, spelled out once.
  FolderPair docs;
  auto result = docs.Run("S\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  std::vector<std::string> expected = {
      "Date and time: <date>",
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
      "Date and time: <date> all done, press ENTER!",
  };
  EXPECT_EQ(Dated(result.Lines()), expected);
  // No menu, so nothing failed and no log was written.
  EXPECT_FALSE(fs::exists(docs.box.Drive('E') / "Twinfodunprocessed.txt"));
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
    FolderPair docs;
    WriteFile(docs.extra / "new.txt", "new");
    auto result = docs.Run(std::string("S") + c.typed);
    EXPECT_EQ(result.status, c.closingLine ? 0 : StoppedStatus());
    EXPECT_EQ(Dated(result.Lines()).back(),
              c.closingLine ? "Write control symbols: Date and time: <date> all done, press ENTER!"
                            : "Write control symbols: ")
        << c.typed;
  }
}

TEST(Start, EndOfInputEndsTheRunAtOnce) {
  FolderPair docs;
  auto result = docs.Run("");
  EXPECT_EQ(result.status, StoppedStatus());
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.Lines().back(), questionPrompt);
}

}  // namespace
}  // namespace e2e

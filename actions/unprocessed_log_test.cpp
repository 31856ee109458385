/*
 * Tests the log in memory and the single retry; no log file is written here. The log tests compare
 * the kept lines and the notice on the captured screen, mostly with a capacity of 3 so that a few
 * lines fill it.
 */
#include "actions/unprocessed_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"

namespace {

// Names the capacity that ScreenOfAdding passes, so the two 3s must change together.
const std::string fullNotice =
    "NB: the list of files that remained not deleted or copied is full (3 lines), later ones "
    "are not kept in it\n";

// The lines that reach the screen while adding.
std::string ScreenOfAdding(UnprocessedLog& log, const std::vector<std::string>& lines) {
  testing::internal::CaptureStdout();
  for (const std::string& line : lines) AddUnprocessed(log, line, 3);
  // Flushed before the capture ends, so that text still held by the console is part of the result.
  FlushConsole();
  return testing::internal::GetCapturedStdout();
}

TEST(UnprocessedLog, KeepsItsCapacityAndSaysOnceThatItIsFull) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> kept;
    std::string screen;
  };
  // Exactly three lines fill the log without a notice; the fourth brings it and the fifth adds
  // nothing to the screen.
  const std::vector<Case> cases = {
      {{"1", "2"}, {"1", "2"}, ""},
      {{"1", "2", "3"}, {"1", "2", "3"}, ""},
      {{"1", "2", "3", "4"}, {"1", "2", "3"}, fullNotice},
      {{"1", "2", "3", "4", "5"}, {"1", "2", "3"}, fullNotice},
  };
  for (const Case& c : cases) {
    UnprocessedLog log;
    EXPECT_EQ(ScreenOfAdding(log, c.lines), c.screen) << c.lines.size() << " lines";
    EXPECT_EQ(log.lines, c.kept) << c.lines.size() << " lines";
  }
}

TEST(UnprocessedLog, TheNoticeComesOnceAlsoWhenLaterFailuresArriveOneByOne) {
  UnprocessedLog log;
  ScreenOfAdding(log, {"1", "2", "3", "4"});
  // The log is already full and its notice given, so a further failure stays silent.
  EXPECT_EQ(ScreenOfAdding(log, {"5"}), "");
  // An emptied log is a new record: full again, it says so again.
  log = {};
  EXPECT_EQ(ScreenOfAdding(log, {"1", "2", "3", "4"}), fullNotice);
}

TEST(UnprocessedLog, HoldsAHundredThousandLinesByDefault) {
  UnprocessedLog log;
  for (int i = 1; i <= unprocessedCapacity; ++i) AddUnprocessed(log, "COPY line");
  EXPECT_EQ(log.lines.size(), 100000u);
  EXPECT_FALSE(log.fullNoticeWritten);
  // The line past the default capacity writes the notice; capturing it keeps it out of the test's
  // own output.
  testing::internal::CaptureStdout();
  AddUnprocessed(log, "RECYCLE: one too many");
  FlushConsole();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.lines.size(), 100000u);
  EXPECT_TRUE(log.fullNoticeWritten);
}

// The outcomes of the tries of one operation, first to last.
struct Tries {
  std::vector<bool> outcomes;
  size_t made = 0;
  // Counts a try only while outcomes are left; a call beyond them fails uncounted.
  bool Next() { return made < outcomes.size() && outcomes[made++]; }
};

TEST(WithOneRetry, TriesOnceMoreAtOnceAndNoFurther) {
  struct Case {
    std::vector<bool> outcomes;
    bool done;
    size_t tries;
  };
  const std::vector<Case> cases = {
      {{true}, true, 1},
      {{false, true}, true, 2},
      {{false, false, true}, false, 2},
  };
  for (const Case& c : cases) {
    Tries tries{c.outcomes};
    EXPECT_EQ(WithOneRetry([&] { return tries.Next(); }), c.done) << c.outcomes.size();
    EXPECT_EQ(tries.made, c.tries) << c.outcomes.size();
  }
}

}  // namespace

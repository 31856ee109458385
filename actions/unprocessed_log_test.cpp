#include <gtest/gtest.h>

#include "actions/unprocessed_log.h"
#include "console/console.h"

namespace {

TEST(UnprocessedLog, KeepsNoLineBeyondItsCapacityAndSaysSoOnce) {
  unprocessedLog.clear();
  for (int i = 1; i <= unprocessedCapacity; ++i) AddUnprocessed("COPY line " + std::to_string(i));
  testing::internal::CaptureStdout();
  AddUnprocessed("RECYCLE: one too many");
  AddUnprocessed("RECYCLE: two too many");
  FlushConsole();
  std::string notice = testing::internal::GetCapturedStdout();
  ASSERT_EQ(unprocessedLog.size(), static_cast<std::size_t>(unprocessedCapacity));
  EXPECT_EQ(unprocessedLog.back(), "COPY line 100000");
  EXPECT_EQ(notice,
            "NB: the list of files that remained not deleted or copied is full (100000 lines), "
            "later ones are not kept in it\n");
}

}  // namespace

/*
 * Checks on literal texts that trimming works from the end only, and that success and failure
 * differ by more than the message.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimSystemMessage, DropsTrailingBlanksLineEndsAndFullStops) {
  EXPECT_EQ(TrimSystemMessage("Access is denied.\r\n"), "Access is denied");
  EXPECT_EQ(TrimSystemMessage("No such file or directory"), "No such file or directory");
  // Blanks and full stops alternate here, so removing each kind once in turn would leave some
  // behind.
  EXPECT_EQ(TrimSystemMessage("Trailing . . \t\n"), "Trailing");
  EXPECT_EQ(TrimSystemMessage("File a.txt not found"), "File a.txt not found");
  // Trimming may use up the whole text, which must end the loop.
  EXPECT_EQ(TrimSystemMessage(" . \r\n"), "");
}

TEST(Status, IsSuccessUnlessMadeAsAFailureEvenOfAnEmptyMessage) {
  EXPECT_TRUE(Status().ok());
  EXPECT_EQ(Status().message(), "");
  const Status failure = Status::Failure("Access is denied");
  EXPECT_FALSE(failure.ok());
  EXPECT_EQ(failure.message(), "Access is denied");
  EXPECT_FALSE(Status::Failure("").ok());
}

}  // namespace

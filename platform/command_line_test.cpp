#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
  const char* commandLine;
  Words arguments;
};

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheArgumentsAfterTheProgram) {
  EXPECT_EQ(SplitCommandLine(GetParam().commandLine), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    testing::Values(SplitCase{"", {}}, SplitCase{"Twinfold.exe", {}},
                    SplitCase{"  Twinfold.exe   ", {}},
                    SplitCase{"Twinfold.exe E:\\Docs", {"E:\\Docs"}},
                    // The program's path may hold blanks in quotes.
                    SplitCase{"\"C:\\Program Files\\Twinfold.exe\" E:\\Docs", {"E:\\Docs"}},
                    // A dragged path with blanks is one argument, without its quotes.
                    SplitCase{"T.exe \"E:\\My Docs\" F:\\Other", {"E:\\My Docs", "F:\\Other"}},
                    // Quotes inside a word only protect the blanks between them.
                    SplitCase{"T.exe E:\\\"My Docs\"\\Sub x", {"E:\\My Docs\\Sub", "x"}},
                    // An unclosed quote runs to the end of the line.
                    SplitCase{"T.exe \"E:\\My Docs", {"E:\\My Docs"}},
                    // Tabs and other control characters separate like blanks.
                    SplitCase{"T.exe\tE:\\A\r\nE:\\B\x01"
                              "E:\\C",
                              {"E:\\A", "E:\\B", "E:\\C"}},
                    // An empty pair of quotes is an empty argument, not nothing.
                    SplitCase{"T.exe \"\" E:\\A", {"", "E:\\A"}},
                    // Bytes above 127 belong to words.
                    SplitCase{"T.exe E:\\\xc4\xe4", {"E:\\\xc4\xe4"}}));

}  // namespace

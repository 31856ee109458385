#include "platform/path_forms.h"

#include <gtest/gtest.h>

namespace {

TEST(NeedsLiteralForm, NamesTheOrdinaryFormWouldTakeForAnotherFile) {
  const struct {
    const char* path;
    bool literal;
  } cases[] = {
      {"E:\\Docs\\a.txt", false},       {"E:\\Docs\\a.", true},       {"E:\\Docs.\\a.txt", true},
      {"E:\\Docs\\a ", true},           {"E:\\Docs\\con", true},      {"E:\\Docs\\CON.txt", true},
      {"E:\\Docs\\Com1", true},         {"E:\\Docs\\lpt9.log", true}, {"E:\\Docs\\COM10", false},
      {"E:\\Docs\\CONSOLE.txt", false}, {"E:\\Docs\\nul\\x", true},   {"E:\\", false},
      {"E:\\Docs\\.\\a", false},        {"E:\\Docs\\..\\a", false},   {"E:", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NeedsLiteralForm(c.path), c.literal) << c.path;
}

TEST(HasWildcard, FindsTheShellsWildcardsOnly) {
  EXPECT_TRUE(HasWildcard("E:\\Docs\\?.txt"));
  EXPECT_TRUE(HasWildcard("E:\\Docs\\*.txt"));
  // The full-width asterisk is a name character like any other.
  EXPECT_FALSE(HasWildcard("E:\\Docs\\\xef\xbc\x8a.txt"));
}

TEST(ParentOfLiteralPath, ClimbsToTheVolumeOrShareRootAndNoFurther) {
  const struct {
    const char* path;
    const char* parent;
  } cases[] = {
      {"\\\\?\\C:\\Data\\sub", "\\\\?\\C:\\Data"},
      {"\\\\?\\C:\\Data", "\\\\?\\C:\\"},
      {"\\\\?\\C:\\Data\\", "\\\\?\\C:\\"},
      {"\\\\?\\C:\\", ""},
      {"\\\\?\\UNC\\server\\share\\Docs\\sub", "\\\\?\\UNC\\server\\share\\Docs"},
      {"\\\\?\\UNC\\server\\share\\Docs", "\\\\?\\UNC\\server\\share\\"},
      {"\\\\?\\UNC\\server\\share\\", ""},
      {"\\\\?\\UNC\\server\\share", ""},
      {"\\\\?\\Volume{1b3e}\\Docs", "\\\\?\\Volume{1b3e}\\"},
      {"\\\\?\\Volume{1b3e}\\", ""},
      {"C:\\Data\\sub", ""},
      {"\\\\server\\share\\Docs", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParentOfLiteralPath(c.path), c.parent) << c.path;
}

}  // namespace

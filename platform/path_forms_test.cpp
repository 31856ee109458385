/*
 * Checks the path text functions with tables of inputs and expected answers, without touching a
 * disk. Each table mixes paths a rule must catch with near misses it must leave alone, and a
 * failed row prints its path or label. The length cases are built from ordinaryPathLimit, so they
 * follow a change of that constant.
 */
#include "platform/path_forms.h"

#include <gtest/gtest.h>

namespace {

// The misread name may stand in the middle of the path, as in Docs. or nul\x. COM10 and
// CONSOLE.txt only begin like device names, and the names . and .. end in a dot without being
// misread.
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

// Both wildcards are tried inside a name, and a look-alike character must not count as one.
TEST(HasWildcard, FindsTheShellsWildcardsOnly) {
  EXPECT_TRUE(HasWildcard("E:\\Docs\\?.txt"));
  EXPECT_TRUE(HasWildcard("E:\\Docs\\*.txt"));
  // The full-width asterisk is a name character like any other.
  EXPECT_FALSE(HasWildcard("E:\\Docs\\\xef\xbc\x8a.txt"));
}

TEST(IsTooLongForOrdinaryForm, CountsUtf16UnitsNotBytes) {
  const std::string cjk = "\xe6\x96\x87";        // one unit, three bytes
  const std::string emoji = "\xf0\x9f\x98\x80";  // two units, four bytes
  // Repeats a whole character, which std::string's count constructor cannot do for one of several
  // bytes.
  auto repeated = [](const std::string& part, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += part;
    return text;
  };
  const struct {
    // Names the row in a failure message in place of a path hundreds of bytes long.
    const char* what;
    std::string path;
    bool tooLong;
  } cases[] = {
      {"ASCII below the limit", "C:\\" + std::string(ordinaryPathLimit - 4, 'a'), false},
      {"ASCII at the limit", "C:\\" + std::string(ordinaryPathLimit - 3, 'a'), true},
      // 96 units in 266 bytes: short enough for the shell to recycle.
      {"85 CJK characters", "C:\\D\\" + repeated(cjk, 85) + "\\f.txt", false},
      {"CJK at the limit", "C:\\" + repeated(cjk, ordinaryPathLimit - 3), true},
      // Each takes a surrogate pair: 249 units in 126 characters.
      {"pairs past the limit", "C:\\" + repeated(emoji, 123), true},
      {"pairs below the limit", "C:\\" + repeated(emoji, 122), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTooLongForOrdinaryForm(c.path), c.tooLong) << c.what;
}

// Covers the three kinds of root: drive, share and volume name. A root gives an empty parent, a
// folder directly below one gives the root with its backslash, and a trailing backslash on the
// folder changes nothing. The last two rows lack the literal prefix and so have no answer.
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

// Only a letter and a colon with no separator after them are changed; a slash counts as a
// separator, and a colon after something other than a letter is no drive.
TEST(RootedOnItsDrive, PutsTheBackslashAfterADriveWithoutOne) {
  const struct {
    std::string_view line;
    std::string_view rooted;
  } cases[] = {
      {"E:", "E:\\"},          // a control file's Z:\ line, its backslash removed
      {"c:Work", "c:\\Work"},  // no current folder on another drive
      {"E:\\Work", "E:\\Work"},
      {"E:\\", "E:\\"},
      {"E:\\\\Pics", "E:\\\\Pics"},  // a root's two backslashes stay
      {"E:/Work", "E:/Work"},
      {"\\\\server\\share", "\\\\server\\share"},
      {".:\\x", ".:\\x"},
      {"E", "E"},
  };
  for (const auto& c : cases) EXPECT_EQ(RootedOnItsDrive(std::string(c.line)), c.rooted) << c.line;
}

}  // namespace

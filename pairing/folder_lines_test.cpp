#include <gtest/gtest.h>

#include "pairing/folder_lines.h"

namespace {

TEST(IsFolderLine, UsesLinesWithALetterOrDigitOrALeadingAsterisk) {
  struct Case {
    std::string_view line;
    bool used;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"---...", false},
      {"\t-\\:", false},
      {"\xe4\xf6\xfc", false},  // non-ASCII letters do not count
      {"*", true},
      {"* header", true},
      {" *", false},  // the asterisk counts only as first character
      {"Docs", true},
      {"  - 7 -", true},
      {"\\z", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFolderLine(c.line), c.used) << '"' << c.line << '"';
}

TEST(FileExtension, IsTheTextFromTheLastDotUnlessABackslashOrColonFollows) {
  struct Case {
    std::string_view path;
    std::string_view extension;
  } cases[] = {
      {"E:\\list.txt", ".txt"},  {"E:\\list.TxT", ".TxT"}, {"E:\\list.txt.bak", ".bak"},
      {"E:\\dir.txt\\list", ""}, {"E:\\list", ""},         {"E.txt:list", ""},
      {"E:\\list.", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
}

TEST(UpperCased, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCased("e:\\abz.Txt"), "E:\\ABZ.TXT");
  EXPECT_EQ(UpperCased("\xe4\xe9@[`{"), "\xe4\xe9@[`{");
}

TEST(CompleteFolderLine, FollowsTheRulesInOrder) {
  struct Case {
    std::string_view line;
    std::string_view completed;
  } cases[] = {
      {"Work\\Docs", "E:\\Work\\Docs"},
      {"Work\\Docs\\", "E:\\Work\\Docs"},  // one trailing backslash goes
      {"Work\\\\", "E:\\Work\\"},          // only one
      {"\\Work", "E:\\\\Work"},            // a leading backslash keeps the whole root
      {"z:\\Work", "E:\\Work"},            // Z stands for the disk of the file
      {"Z:\\", "E:"},                      // ... and its root loses the backslash
      {"Z:", "E:\\Z:"},                    // short lines get the root before the Z test
      {"ab", "E:\\ab"},
      {"\\", "E:\\"},                      // E:\ + \ , one backslash removed
      {"C:\\documents", "C:\\documents"},  // a drive letter keeps its own disk
      {"c:Work", "c:Work"},
      {"\\\\server\\share", "\\\\server\\share"},  // network path
      {"  Docs", "E:\\  Docs"},                    // leading blanks stay behind the root
      {"Docs  ", "E:\\Docs  "},
      {"Y:\\zz", "Y:\\zz"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompleteFolderLine(std::string(c.line), "E:\\"), c.completed) << c.line;
}

TEST(CompleteFolderLine, UsesTheRootAsGivenWhenItIsShort) {
  // A file named by a short drive text ("E:x") gives the root "E:x".
  EXPECT_EQ(CompleteFolderLine("Docs", "E:x"), "E:xDocs");
  EXPECT_EQ(CompleteFolderLine("z:\\Docs", "E:x"), "E:\\Docs");
}

TEST(NamesFolderOnItsDrive, RefusesControlBytesAndWaysOffTheDrive) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view path;
    bool named;
  } cases[] = {
      {"E:\\Work\\Docs", true},
      {"E:", true},
      {"c:Work", true},
      {"E:\\\\Pics", true},
      {"E:\\a\\..\\b", true},
      {"E:\\a\\..", true},  // back at the root
      {"E:\\.\\a", true},
      {"\\\\server\\share\\a\\..", true},
      {"E:\\..", false},
      {"E:\\a\\..\\..\\b", false},
      {"E:\\a/../../b", false},  // a slash parts names too
      {"\\\\server\\share\\..", false},
      {"/:/../srv/folder", false},  // no drive letter before the colon
      {".:\\x", false},
      {"/srv/folder", false},
      {"Docs", false},
      {"E:\\Docs\0junk"sv, false},
      {"E:\\\x1b]0;title\a", false},
      {"E:\\\x7f", false},
      {"E:\\\xe4rger", true},  // bytes above ASCII are name characters
  };
  for (const auto& c : cases) EXPECT_EQ(NamesFolderOnItsDrive(c.path), c.named) << c.path;
}

}  // namespace

/*
 * Feeds setting texts to the parser with a fixed home folder and checks the folder that comes out,
 * then repeats one setting without a home.
 */
#include "platform/user_dirs.h"

#include <gtest/gtest.h>

namespace {

struct UserDirsCase {
  std::string text;
  std::string folder;
};

TEST(DocumentsDirOfUserDirs, ReadsTheDocumentsSettingAsTheShellWould) {
  // Text after the closing quote is dropped, as the note in one case shows; a relative or
  // commented-out path gives an empty folder.
  const UserDirsCase cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/ann/Documents"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\r\n",
       "/home/ann/Dokumente"},
      {"  XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Files\\\"\" # note", "/home/ann/My \"Files\""},
      {"XDG_DOCUMENTS_DIR=$HOME/plain", "/home/ann/plain"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"", "/home/ann"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"", ""},
      {"XDG_DOCUMENTS_DIR=\"relative\"", ""},
      {"#XDG_DOCUMENTS_DIR=\"/commented\"", ""},
      {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/second"},
      {"", ""},
  };
  for (const UserDirsCase& c : cases) {
    EXPECT_EQ(DocumentsDirOfUserDirs(c.text, "/home/ann"), c.folder) << c.text;
  }
  // Without the check for an empty home, this would give /Documents, a folder at the root.
  EXPECT_EQ(DocumentsDirOfUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Documents\"", ""), "");
}

}  // namespace

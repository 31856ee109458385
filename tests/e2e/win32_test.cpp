#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/screens.h"

namespace e2e {
namespace {

// The SGR colour codes, foreground then background, that the sequences
// standing together at `at` leave (Wine may send the two colours apart);
// `end` is left behind the last of them. 39 and 49 are the defaults.
std::pair<int, int> ColoursOfSequences(const std::string& out, size_t at, size_t& end) {
  int fore = 39, back = 49;
  end = at;
  while (out.compare(end, 2, "\x1b[") == 0) {
    size_t close = out.find_first_not_of("0123456789;", end + 2);
    if (close == std::string::npos || out[close] != 'm') break;
    std::string parameters = out.substr(end + 2, close - end - 2);
    for (size_t from = 0; from <= parameters.size();) {
      size_t stop = parameters.find(';', from);
      if (stop == std::string::npos) stop = parameters.size();
      int code = std::stoi("0" + parameters.substr(from, stop - from));
      if (code == 0) fore = 39, back = 49;
      if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) fore = code;
      if ((code >= 40 && code <= 49) || (code >= 100 && code <= 107)) back = code;
      from = stop + 1;
    }
    end = close + 1;
  }
  return {fore, back};
}

TEST(WineConsole, ScreenIsTitledPaintedAndWaitsForEnter) {
  if (!OnWine()) GTEST_SKIP() << "the Windows console runs under Wine only";
  Sandbox box;
  box.Drive('E');
  // N answers the subfolder question; ENTER the closing line.
  auto result = RunInTerminal(box, {"E:\\"}, {"N", "\r"});
  ASSERT_EQ(result.status, 0) << result.output;
  ASSERT_FALSE(result.timedOut);
  const std::string& out = result.output;
  size_t title = out.find("\x1b]0;  Twinfold  2011-02-17   QX\x07");
  ASSERT_NE(title, std::string::npos) << out;
  // The buffer filled at once: from the top in those colours, every cell of
  // the window blank; then the cursor home and the date line at the top.
  size_t colours = out.find("\x1b[H\x1b[", title);
  ASSERT_NE(colours, std::string::npos) << out;
  size_t sgrEnd = colours;
  // Black on white, or light red on black on a Sunday, as on a POSIX terminal.
  EXPECT_EQ(ColoursOfSequences(out, colours + 3, sgrEnd),
            TodayIsSunday() ? std::pair(91, 40) : std::pair(30, 107))
      << out.substr(colours, 24);
  size_t home = out.find("\x1b[H", sgrEnd);
  ASSERT_NE(home, std::string::npos) << out;
  size_t blanks = 0;
  for (size_t i = sgrEnd; i < home; ++i) blanks += out[i] == ' ';
  EXPECT_GE(blanks, 40u * 80u);
  EXPECT_EQ(out.compare(home + 3, 15, "Date and time: "), 0) << out.substr(home, 80);
  EXPECT_NE(out.find("if the subfolders should be included then press S: N", home),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" all done, press ENTER!", home), std::string::npos) << out;
}

TEST(WineConsole, EscTypedWithTheCopySymbolsEndsTheBatchBeforeTheFirstFile) {
  if (!OnWine()) GTEST_SKIP() << "the Windows console runs under Wine only";
  Sandbox box;
  fs::create_directories(box.Drive('E') / "Docs");
  WriteFile(box.Drive('C') / "Docs" / "a.txt", "a");
  WriteFile(box.Drive('C') / "Docs" / "sub" / "b.txt", "b");
  // The Esc waits in the console input behind the line, where the copy batch
  // looks for keys.
  auto result = RunInTerminal(box, {"E:\\Docs"}, {"S", "CM\r\x1b", "\r"});
  EXPECT_EQ(result.status, 0);
  std::string text = DrawnText(result.output);
  size_t escape = text.find("ESCAPE");
  ASSERT_NE(escape, std::string::npos) << text;
  EXPECT_NE(text.find("Press ENTER to close the program!", escape), std::string::npos) << text;
  EXPECT_EQ(text.find("all done"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(box.Drive('E') / "Docs" / "a.txt"));
  EXPECT_FALSE(fs::exists(box.Drive('E') / "Docs" / "sub"));
}

TEST(Deletion, ARecycleBinThatCannotBeUsedKeepsTheFile) {
  Sandbox box;
  fs::create_directories(box.Drive('E') / "Docs");
  fs::path kept = box.Drive('C') / "Docs" / "kept.txt";
  WriteFile(kept, "kept");
  // A file where the trash folder must go.
  WriteFile(box.Trash(), "no trash here");
  auto result = e2e::Run(box, {"E:\\Docs"}, "SCR\ndX\n\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.output.find("NB: C:\\Docs\\kept.txt cannot be recycled: "), std::string::npos)
      << result.output;
  EXPECT_EQ(ReadFile(kept), "kept");
  EXPECT_EQ(ReadFile(box.Trash()), "no trash here");
}

TEST(CommandLine, AQuotedPathWithBlanksIsOneArgument) {
  Sandbox box;
  fs::create_directories(box.Drive('C') / "My Docs");
  fs::create_directories(box.Drive('E') / "My Docs");
  auto result = e2e::Run(box, {"E:\\My Docs"}, "N\n");
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.output.find("C:\\My Docs *** E:\\My Docs"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace e2e

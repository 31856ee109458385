// Text-file lines over any bytes: no line keeps a line end or the end-of-file
// character, and lines written with CR LF read back as they were.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/text_lines.h"

namespace {

constexpr char endOfFile = 26;

bool IsLineText(const std::string& line) {
  return line.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string::npos;
}

// A first line that begins with a byte-order mark loses it when read back.
bool ReadsBack(const std::vector<std::string>& lines) {
  return lines.empty() || !lines.front().starts_with("\xEF\xBB\xBF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = SplitTextLines(bytes);
  for (const std::string& line : lines) Check(IsLineText(line), "a line holds no line end");
  if (ReadsBack(lines))
    Check(SplitTextLines(JoinTextLines(lines)) == lines, "read lines are written back unchanged");

  // Lines of any text without line ends, empty ones included, survive a round trip.
  std::vector<std::string> written;
  for (std::string& piece : Pieces(bytes, '\0')) {
    std::erase_if(piece, [](char c) { return c == '\r' || c == '\n' || c == endOfFile; });
    written.push_back(piece);
  }
  if (ReadsBack(written))
    Check(SplitTextLines(JoinTextLines(written)) == written, "written lines read back unchanged");
  return 0;
}

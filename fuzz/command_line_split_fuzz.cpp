// The command-line split over any line: no argument keeps a quote or an
// unquoted blank, and arguments quoted and joined by blanks split back as
// they were, empty ones included.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  for (const std::string& word : SplitCommandLine(line))
    Check(word.find('"') == std::string::npos, "an argument keeps no quote");
  if (line.find('"') == std::string_view::npos) {
    for (const std::string& word : SplitCommandLine(line)) {
      for (char c : word)
        Check(static_cast<unsigned char>(c) > ' ', "an unquoted argument has no blank");
    }
  }

  // Arguments of any bytes but quotes, NUL-separated in the input.
  std::vector<std::string> words = Pieces(line, '\0');
  std::string joined = "twinfold";
  for (std::string& word : words) {
    std::erase(word, '"');
    joined += " \"" + word + "\"";
  }
  Check(SplitCommandLine(joined) == words, "quoted arguments split back unchanged");
  return 0;
}

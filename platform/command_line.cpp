/*
 * Splits a command line into words in one pass, quotes turning the splitting off and on, then
 * drops the first word.
 */
#include "platform/command_line.h"

namespace {

bool IsSeparator(char c) {
  // Without the cast, bytes above 127 would be negative where char is signed and would split
  // words.
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  size_t at = 0;
  while (true) {
    while (at < commandLine.size() && IsSeparator(commandLine[at])) ++at;
    if (at == commandLine.size()) break;
    std::string word;
    bool quoted = false;
    for (; at < commandLine.size() && (quoted || !IsSeparator(commandLine[at])); ++at) {
      if (commandLine[at] == '"') {
        quoted = !quoted;
      } else {
        word += commandLine[at];
      }
    }
    words.push_back(word);
  }
  // The first word is the program's own path.
  if (!words.empty()) words.erase(words.begin());
  return words;
}

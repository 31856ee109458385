// The documents folder of a user-dirs.dirs text: always absolute or none, the
// last setting wins, and a quoted value with escapes reads back as written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/user_dirs.h"

namespace {

const std::string home = "/home/ann";

std::string Quoted(std::string_view value) {
  std::string text = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string folder = DocumentsDirOfUserDirs(text, home);
  Check(folder.empty() || folder.front() == '/', "the documents folder is absolute");
  Check(DocumentsDirOfUserDirs(text, "").empty() || DocumentsDirOfUserDirs(text, "").front() == '/',
        "without a home the folder is absolute or none");
  if (text.find('\x1a') != std::string::npos) return 0;  // the text ends there

  // The input's first line as a folder name, written by the rules of the file.
  std::string name = text.substr(0, text.find_first_of("\r\n"));
  std::string later = text + "\nXDG_DOCUMENTS_DIR=" + Quoted("/" + name) + "\n";
  Check(DocumentsDirOfUserDirs(later, home) == "/" + name, "the last absolute setting wins");
  later = text + "\n\tXDG_DOCUMENTS_DIR=" + Quoted("$HOME/" + name) + "\n";
  Check(DocumentsDirOfUserDirs(later, home) == home + "/" + name, "$HOME stands for the home");
  return 0;
}

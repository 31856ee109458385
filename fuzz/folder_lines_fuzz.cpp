// The folder lines of a dragged text file: a used line always completes to a
// path on a drive or a network path, one that names a folder keeps to its
// drive, and an extension is the path's own tail.
// Input: the line, then after a NUL byte the path whose extension is taken;
// the first byte also gives the active disk's letter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "pairing/folder_lines.h"
#include "pairing/intake.h"

namespace {

void CheckExtension(const std::string& path) {
  std::string extension = FileExtension(path);
  if (extension.empty()) return;
  Check(path.ends_with(extension), "the extension ends the path");
  Check(extension.front() == '.' && extension.find('.', 1) == std::string::npos,
        "the extension begins at the last dot");
  Check(extension.find_first_of("\\:") == std::string::npos,
        "no backslash or colon follows the dot");
  Check(FileExtension(extension) == extension, "an extension is its own extension");
}

// A folder that a line names lies on a drive or share, and holds no byte
// that would cut its name or act on a terminal.
void CheckNamed(const std::string& path) {
  if (!NamesFolderOnItsDrive(path)) return;
  bool onDrive = path.size() >= 2 && path[1] == ':' &&
                 ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  Check(onDrive || path.starts_with("\\\\"), "a named folder has a drive or a share");
  for (char c : path)
    Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "a named folder has no control byte");
  Check(NamesFolderOnItsDrive(path + "\\x"), "a folder below a named one is named");
}

void CheckCompletion(const std::string& line, char letter) {
  if (!IsFolderLine(line)) return;
  const std::string root = std::string(1, letter) + ":\\";
  std::string path = CompleteFolderLine(line, root);
  bool onDrive = path.size() >= 2 && path[1] == ':';
  Check(onDrive || path.starts_with("\\\\"), "a completed line names a drive or a network path");
  if (line.size() >= 3 && line[1] == ':' && UpperCased(line.substr(0, 2)) != "Z:")
    Check(path[0] == line[0], "a line's own drive is kept");
  if (line.size() < 3) Check(path.starts_with(root), "a short line gets the root in front");
  CheckNamed(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> pieces = Pieces(bytes, '\0');
  char letter = static_cast<char>('A' + (size == 0 ? 4 : data[0] % 26));
  CheckCompletion(pieces[0], letter);
  CheckExtension(pieces.size() > 1 ? pieces[1] : pieces[0]);
  return 0;
}

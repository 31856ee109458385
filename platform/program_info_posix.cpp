/*
 * Recognises the two information requests on the command line and writes their answer to standard
 * output. The help text is put together at the time of the call from fixed usage text and from
 * what this machine shows now: mapped drives, the documents folder, the home trash, the user's
 * number and the place of the manual. InfoRequestOf picks the request, and WriteInfo builds the
 * whole text before it writes the first byte.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/documents.h"
#include "platform/drives_posix.h"
#include "platform/program_info.h"
#include "platform/program_path.h"

namespace {

constexpr char programName[] = "twinfold";
// Set by the build from the project's version.
constexpr char programVersion[] = TWINFOLD_VERSION;

// A variable that is unset and one that is set but empty read the same, so callers test only for
// empty.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// A write may take only part of the text, to a pipe for example, so what was taken is cut from the
// front and the rest is tried again until nothing is left.
bool WriteOut(std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    // A signal that came before any byte was written is no failure; the same text is written
    // again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, since a loop that makes no progress would not end.
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Each mapped letter with its folder; D: also when it is not, since the
// namesake search asks for it.
std::string DriveLines() {
  std::string lines;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string folder = DriveFolder(letter);
    // Unmapped letters other than D are left out, so the list holds just the drives that can be
    // named now.
    if (!folder.empty()) {
      lines += std::string("  ") + letter + ":  " + folder + "\n";
    } else if (letter == 'D') {
      lines += "  D:  none, so the namesake search passes it by\n";
    }
  }
  return lines;
}

std::string DocumentsLine() {
  std::string text = DocumentsFolder();
  if (text.empty()) return "My Documents: none can be named (HOME is not set)\n";
  std::string host = HostPath(text);
  // Shows the folder in the program's form and as the system names it; where no host path comes
  // back, the text stands on both sides.
  return "My Documents: " + text + " = " + (host.empty() ? text : host) + "\n";
}

// Where the freedesktop.org trash of the home disk lies.
std::string HomeTrash() {
  std::string data = Environment("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is passed over as if it were unset, as the XDG base directory
  // specification asks. With HOME=/home/ann the result is then /home/ann/.local/share/Trash.
  if (data.empty() || data[0] != '/') {
    std::string home = Environment("HOME");
    // This stands inside a sentence of the help, so words take the place of a path that cannot be
    // told.
    if (home.empty()) return "the home trash";
    data = home + "/.local/share";
  }
  return data + "/Trash";
}

// The manual beside the installed program: <prefix>/share/man/man1.
std::string ManualLine() {
  std::string line = "Manual: man twinfold";
  std::string path = ProgramPath();
  if (path.empty()) return line + "\n";
  // Drops the program's name and then its folder: /usr/bin/twinfold becomes /usr/bin and then
  // /usr. The loop stops early when no slash is left.
  for (int up = 0; up < 2 && path.rfind('/') != std::string::npos; ++up) {
    path.erase(path.rfind('/'));
  }
  // The compressed page is looked for first; the path is shown only when one of the two is a
  // regular file, else the line names just the man command.
  for (const char* page : {"/share/man/man1/twinfold.1.gz", "/share/man/man1/twinfold.1"}) {
    struct stat status;
    if (stat((path + page).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      return line + " (" + path + page + ")\n";
    }
  }
  return line + "\n";
}

std::string HelpText() {
  std::string uid = std::to_string(getuid());
  // The empty string in front makes every + a std::string concatenation. Neighbouring literals are
  // joined by the compiler, so a + is needed only around the computed parts.
  return std::string() +
         "Usage: twinfold FOLDER...\n"
         "       twinfold LIST.txt\n"
         "       twinfold --help | --version\n"
         "\n"
         "Keeps folders of an external memory (a USB stick, an external or network\n"
         "disk) in step with their namesakes on the internal disk. Each FOLDER is\n"
         "paired with the folder of the same path on C:, else below My Documents,\n"
         "else on D:. Both trees are compared, the new and updated files of each side\n"
         "are listed, and the control symbols typed then copy or delete them. A .txt\n"
         "file lists such folders, one a line; one whose first line begins with *\n"
         "pairs the two folders of its next two lines. Without arguments the program\n"
         "shows its instructions. A folder named --help is given as ./--help.\n"
         "\n"
         "Drive letters on this machine now:\n" +
         DriveLines() +
         "  A FOLDER outside the drives above gives the disk (mount point) that holds\n"
         "  it the first free letter from E: on, for this run: /media/ann/STICK/Docs\n"
         "  reads as E:\\Docs. The program's own files go to the root of the first\n"
         "  FOLDER's drive.\n" +
         DocumentsLine() +
         "Deleted files (CR, MR) go to the desktop trash (freedesktop.org):\n"
         "  on the home disk:    " +
         HomeTrash() +
         "\n"
         "  on another disk:     .Trash-" +
         uid +
         " in its top folder\n"
         "\n"
         "Environment:\n"
         "  TWINFOLD_DRIVE_<L>  the folder drive L: stands for; C: is HOME without it\n"
         "  TWINFOLD_DOCUMENTS  My Documents; else XDG_DOCUMENTS_DIR of\n"
         "                      XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents\n"
         "  XDG_DATA_HOME       holds the home trash; else ~/.local/share\n"
         "  NO_COLOR            not empty: no colours\n"
         "  TERM                dumb: no control sequences at all\n"
         "\n"
         "Exit status: 0 after \"all done\" and for --help and --version; 1 at every\n"
         "other end (the instructions, a stop with a message, Esc, an input that\n"
         "ends, a file that cannot be read or written); 128+N after signal N (130\n"
         "after Ctrl+C).\n"
         "\n" +
         ManualLine();
}

}  // namespace

// Starts at 1 to pass over the program's own name, and looks at every argument, so a request after
// a folder still counts. With --version --help the answer is version.
InfoRequest InfoRequestOf(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--help") return InfoRequest::help;
    if (argument == "--version") return InfoRequest::version;
  }
  return InfoRequest::none;
}

bool WriteInfo(InfoRequest request) {
  if (request == InfoRequest::help) return WriteOut(HelpText());
  if (request == InfoRequest::version) {
    return WriteOut(std::string(programName) + " " + programVersion + "\n");
  }
  // For none nothing is written, and the answer is false as for a failed write.
  return false;
}

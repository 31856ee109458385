#include "pairing/intake.h"

#include <string>

#include "console/orderly_stop.h"
#include "pairing/folder_lines.h"
#include "platform/command_line.h"
#include "platform/drive_letters.h"
#include "platform/files.h"
#include "platform/run_end.h"

namespace {

constexpr const char* listExtension = ".TXT";
constexpr int controlFileLines = 3;

// A folder-list or control file, dragged as argument 1: its used lines take
// the place of the arguments, completed on the disk that holds the file.
void ReadDraggedFile(const std::string& path, RunRecord& run) {
  if (UpperCased(FileExtension(path)) != listExtension) {
    StopWithMessage("Sorry, the extension of the dragged file: " + path,
                    "is not txt. Program will be closed. Press ENTER!");
  }
  std::vector<std::string> lines;
  if (!ReadTextFile(path, lines).ok()) EndRun();
  std::vector<std::string> used;
  for (auto& line : lines) {
    if (IsFolderLine(line)) used.push_back(std::move(line));
  }
  if (used.empty())
    StopWithMessage("Sorry, the dragged file: " + path,
                    "is empty. Program will be closed. Press ENTER!");
  if (used.front().starts_with('*')) {
    if (used.size() < controlFileLines) {
      StopWithMessage("Sorry, the file of folderpair: " + path,
                      "is too short. Program will be closed. Press ENTER!");
    }
    // Lines after the third are comments.
    run.folderPairMode = true;
    used = {used[1], used[2]};
  } else if (used.size() > folderPathCapacity) {
    StopWithMessage("Sorry, the dragged file: " + path,
                    "has more than " + std::to_string(folderPathCapacity) +
                        " folder lines. Program will be closed. Press ENTER!");
  }
  run.folderPaths.clear();
  for (auto& line : used) {
    run.folderPaths.push_back(WholeFolderLine(CompleteFolderLine(std::move(line), run.activeRoot)));
  }
}

}  // namespace

void ReadCommandLine(RunRecord& run) {
  run.folderPairMode = false;
  run.folderPaths.clear();
  const auto& arguments = CommandLineArguments();
  if (arguments.empty()) return;
  if (arguments.size() > static_cast<size_t>(folderPathCapacity)) {
    StopWithMessage("Sorry, the number of dragged items: " + std::to_string(arguments.size()),
                    "is more than " + std::to_string(folderPathCapacity) +
                        ". Program will be closed. Press ENTER!");
  }
  for (const auto& argument : arguments) {
    // Its first three characters would be taken for a drive.
    if (LacksDriveLetter(argument)) {
      StopWithMessage("Sorry, the folder: " + argument,
                      "has no drive letter, E: to Z: are taken. Program will be closed. "
                      "Press ENTER!");
    }
  }
  run.folderPaths = arguments;
  run.activeRoot = arguments.front().substr(0, 3);
  run.activeRootIdentity = IdentifyFolder(run.activeRoot);
  // Dragged folders are taken as they are.
  bool fromFile = IsExistingFile(arguments.front());
  if (fromFile) ReadDraggedFile(arguments.front(), run);
  for (const auto& folder : run.folderPaths) {
    // A line of a file names a folder of its own drive or none: a control
    // byte would cut the name short, a ".." past the root or a host path
    // would lead off the disk.
    bool named = !fromFile || NamesFolderOnItsDrive(folder);
    if (!named || !IsExistingFolder(folder)) {
      StopWithMessage("Sorry, the folder: " + folder,
                      "is not accessible. Program will be closed. Press ENTER!");
    }
  }
}

/*
 * Lists the filled folderPairTable under a heading chosen by folderPairMode, then waits for a key
 * that ends the run or leaves the subfolder choice in includeSubfolders.
 */
#include "console/colours.h"
#include "console/console.h"
#include "pairing/intake.h"
#include "pairing/pair_table.h"
#include "platform/run_end.h"
#include "platform/upper_case.h"

namespace {
constexpr uint8_t escKey = 27;

std::string PairLine(const FolderPair& pair) {
  return pair.internalRoot + " *** " + pair.extraRoot;
}

}  // namespace

void ConfirmPairs() {
  UseNormalColours();
  if (folderPairMode) {
    WriteLine("Folders to be synchronized (1) *** (2)");
  } else {
    WriteLine("Folderpairs to be synchronized (internal disk *** extramemory):");
  }
  for (const auto& pair : folderPairTable) WriteLine(PairLine(pair));
  WriteLine();
  WriteLine("If this choice is unsuccessful then press Esc,");
  WriteLine("if the subfolders should be excluded then press N,");
  WriteText("if the subfolders should be included then press S: ");
  // The prompt has no line end, so it is flushed before the wait for a key.
  FlushConsole();
  // Each returned char is judged alone: the extended code after a 0 counts
  // like a character (Delete, 83, answers S).
  while (true) {
    uint8_t key = ReadKeyChar();
    if (key == escKey) EndRun();
    // Lower-case n and s count too; any other key is ignored and the loop reads again.
    char answer = UpperLetter(static_cast<char>(key));
    if (answer == 'N' || answer == 'S') {
      WriteLine(std::string(1, answer));
      includeSubfolders = answer == 'S';
      return;
    }
  }
}

#include "actions/menu.h"

#include <string>

#include "actions/copy_batch.h"
#include "actions/deletion.h"
#include "actions/file_lists.h"
#include "console/colours.h"
#include "console/console.h"
#include "platform/upper_case.h"

namespace {

constexpr std::size_t menuTextLimit = 99;

// What the offers rest on: the result lists, and whether S has run.
struct Menu {
  RunRecord& run;
  bool listsSaved = false;
};

// The offer rules, one per flag of the menu; a command is performed only
// while its rule holds.
bool CanSave(const Menu& menu) {
  return !menu.listsSaved;
}
bool CanCopyToExtra(const Menu& menu) {
  const ResultLists& lists = menu.run.resultLists;
  return !lists.newInternal.empty() || !lists.updatedInternal.empty();
}
bool CanCopyToInternal(const Menu& menu) {
  const ResultLists& lists = menu.run.resultLists;
  return !lists.newExtra.empty() || !lists.updatedExtra.empty();
}
bool CanDeleteInternal(const Menu& menu) {
  return !menu.run.resultLists.newInternal.empty();
}
bool CanDeleteExtra(const Menu& menu) {
  return !menu.run.resultLists.newExtra.empty();
}
bool Always(const Menu&) {
  return true;
}

// One row per command, in the order the menu shows them. The line is the
// symbol followed by its text; pairSymbol and pairText are the forms of
// folder-pair mode, both empty for a command shown the same in both modes.
struct MenuCommand {
  std::string_view symbol;  // the letter form, accepted in both modes
  std::string_view pairSymbol;
  std::string_view text;
  std::string_view pairText;
  bool (*offered)(const Menu& menu);
  // A copy or deletion: while one is offered the menu goes on. A pending S
  // alone does not hold it open.
  bool keepsMenuOpen;
  void (*perform)(Menu& menu);  // null for X, which ends the menu
};

constexpr MenuCommand menuCommands[] = {
    {.symbol = "S",
     .pairSymbol = "",
     .text = " save full list of new and updated files into a text file,",
     .pairText = "",
     .offered = CanSave,
     .keepsMenuOpen = false,
     .perform =
         [](Menu& menu) {
           SaveFileLists(menu.run);
           menu.listsSaved = true;
         }},
    {.symbol = "CM",
     .pairSymbol = "12",
     .text = " copy new and updated files from the internal disk to the extramemory,",
     .pairText = " copy new and updated files from the first folder into the second,",
     .offered = CanCopyToExtra,
     .keepsMenuOpen = true,
     .perform = [](Menu& menu) { RunCopyBatch(CopyDirection::ToExtra, menu.run); }},
    {.symbol = "MC",
     .pairSymbol = "21",
     .text = " copy new and updated files from the extramemory to the internal disk,",
     .pairText = " copy new and updated files from the second folder into the first,",
     .offered = CanCopyToInternal,
     .keepsMenuOpen = true,
     .perform = [](Menu& menu) { RunCopyBatch(CopyDirection::ToInternal, menu.run); }},
    {.symbol = "CR",
     .pairSymbol = "1R",
     .text = " delete unpaired files from the internal disk to the Recycle Bin,",
     .pairText = " delete unpaired files from the first folder to the Recycle Bin,",
     .offered = CanDeleteInternal,
     .keepsMenuOpen = true,
     .perform = [](Menu& menu) { RunDeletion(Side::Internal, true, menu.run); }},
    {.symbol = "MR",
     .pairSymbol = "2R",
     .text = " delete unpaired files from the extramemory to the Recycle Bin,",
     .pairText = " delete unpaired files from the second folder to the Recycle Bin,",
     .offered = CanDeleteExtra,
     .keepsMenuOpen = true,
     .perform = [](Menu& menu) { RunDeletion(Side::Extra, true, menu.run); }},
    {.symbol = "C0",
     .pairSymbol = "1Z",
     .text = " delete unpaired files from the internal disk finally,",
     .pairText = " delete unpaired files from the first folder finally,",
     .offered = CanDeleteInternal,
     .keepsMenuOpen = true,
     .perform = [](Menu& menu) { RunDeletion(Side::Internal, false, menu.run); }},
    {.symbol = "M0",
     .pairSymbol = "2Z",
     .text = " delete unpaired files from the extramemory finally,",
     .pairText = " delete unpaired files from the second folder finally,",
     .offered = CanDeleteExtra,
     .keepsMenuOpen = true,
     .perform = [](Menu& menu) { RunDeletion(Side::Extra, false, menu.run); }},
    {.symbol = "X",
     .pairSymbol = "",
     .text = " finish and close the program.",
     .pairText = "",
     .offered = Always,
     .keepsMenuOpen = false,
     .perform = nullptr},
};

const MenuCommand* FindCommand(std::string_view symbol) {
  for (const MenuCommand& command : menuCommands) {
    if (symbol == command.symbol) return &command;
  }
  return nullptr;
}

// Something is left to copy or delete.
bool KeepsMenuOpen(const Menu& menu) {
  for (const MenuCommand& command : menuCommands) {
    if (command.keepsMenuOpen && command.offered(menu)) return true;
  }
  return false;
}

void DrawMenu(const Menu& menu) {
  WriteLine("Control symbols:");
  for (const MenuCommand& command : menuCommands) {
    if (!command.offered(menu)) continue;
    const bool pairForm = menu.run.folderPairMode && !command.pairSymbol.empty();
    const std::string text = std::string(pairForm ? command.pairSymbol : command.symbol) +
                             std::string(pairForm ? command.pairText : command.text);
    if (command.symbol.size() == 1) {
      WriteMenuLine1(text);
    } else {
      WriteMenuLine2(text);
    }
  }
}

// Prompts until a known symbol is typed; keys typed during the last action are
// dropped first.
const MenuCommand& ReadCommand(bool folderPairMode) {
  while (true) {
    while (KeyWaiting()) ReadKeyChar();
    WriteText("Write control symbols: ");
    FlushConsole();
    const MenuCommand* command = FindCommand(MenuSymbol(ReadLine(), folderPairMode));
    if (command != nullptr) return *command;
  }
}

void WriteHighlighted(std::string_view text, std::size_t symbolLength, std::string_view indent) {
  if (text.size() < 2) return;
  WriteText(indent);
  FlushConsole();
  UseHighlightColours();
  WriteText(text.substr(0, symbolLength));
  FlushConsole();
  UseNormalColours();
  WriteLine(text.substr(symbolLength, menuTextLimit));
}

}  // namespace

void WriteMenuLine1(std::string_view text) {
  WriteHighlighted(text, 1, "   ");
}

void WriteMenuLine2(std::string_view text) {
  WriteHighlighted(text, 2, "  ");
}

std::string MenuSymbol(std::string_view line, bool folderPairMode) {
  std::string symbol = UpperCased(line);
  if (folderPairMode) {
    for (const MenuCommand& command : menuCommands) {
      if (!command.pairSymbol.empty() && symbol == command.pairSymbol) {
        return std::string(command.symbol);
      }
    }
  }
  return symbol;
}

std::string_view ShownSymbol(std::string_view symbol, bool folderPairMode) {
  const MenuCommand* command = FindCommand(symbol);
  if (!folderPairMode || command == nullptr || command->pairSymbol.empty()) return symbol;
  return command->pairSymbol;
}

bool IsMenuSymbol(std::string_view symbol) {
  return FindCommand(symbol) != nullptr;
}

void RunCommandMenu(RunRecord& run) {
  Menu menu{.run = run};
  // Nothing to copy, and so nothing to delete: no menu.
  if (!KeepsMenuOpen(menu)) return;
  // X ends the menu, and so does an action that leaves nothing to copy or delete.
  bool finished = false;
  while (!finished) {
    DrawMenu(menu);
    const MenuCommand& command = ReadCommand(run.folderPairMode);
    if (command.perform != nullptr && command.offered(menu)) command.perform(menu);
    finished = command.perform == nullptr || !KeepsMenuOpen(menu);
  }
}

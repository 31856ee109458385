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

// What a command needs before the menu offers and performs it.
enum class Need { UnsavedLists, CopyToExtra, CopyToInternal, DeleteInternal, DeleteExtra, Nothing };

// The menu line is the symbol followed by its text. pairSymbol and pairText
// are the forms shown in folder-pair mode, both empty for a command shown the
// same in both modes.
struct MenuCommand {
  std::string_view symbol;  // the letter form, accepted in both modes
  std::string_view pairSymbol;
  std::string_view text;
  std::string_view pairText;
  Need need;
  void (*perform)(RunRecord& run, MenuOffers& offers);  // null for X, which ends the menu
};

// One row per command, in the order the menu shows them.
constexpr MenuCommand menuCommands[] = {
    {"S", "", " save full list of new and updated files into a text file,", "", Need::UnsavedLists,
     [](RunRecord& run, MenuOffers& offers) {
       SaveFileLists(run);
       offers.canSave = false;
     }},
    {"CM", "12", " copy new and updated files from the internal disk to the extramemory,",
     " copy new and updated files from the first folder into the second,", Need::CopyToExtra,
     [](RunRecord& run, MenuOffers&) { RunCopyBatch(CopyDirection::ToExtra, run); }},
    {"MC", "21", " copy new and updated files from the extramemory to the internal disk,",
     " copy new and updated files from the second folder into the first,", Need::CopyToInternal,
     [](RunRecord& run, MenuOffers&) { RunCopyBatch(CopyDirection::ToInternal, run); }},
    {"CR", "1R", " delete unpaired files from the internal disk to the Recycle Bin,",
     " delete unpaired files from the first folder to the Recycle Bin,", Need::DeleteInternal,
     [](RunRecord& run, MenuOffers&) { RunDeletion(Side::Internal, true, run); }},
    {"MR", "2R", " delete unpaired files from the extramemory to the Recycle Bin,",
     " delete unpaired files from the second folder to the Recycle Bin,", Need::DeleteExtra,
     [](RunRecord& run, MenuOffers&) { RunDeletion(Side::Extra, true, run); }},
    {"C0", "1Z", " delete unpaired files from the internal disk finally,",
     " delete unpaired files from the first folder finally,", Need::DeleteInternal,
     [](RunRecord& run, MenuOffers&) { RunDeletion(Side::Internal, false, run); }},
    {"M0", "2Z", " delete unpaired files from the extramemory finally,",
     " delete unpaired files from the second folder finally,", Need::DeleteExtra,
     [](RunRecord& run, MenuOffers&) { RunDeletion(Side::Extra, false, run); }},
    {"X", "", " finish and close the program.", "", Need::Nothing, nullptr},
};

const MenuCommand* FindCommand(std::string_view symbol) {
  for (const MenuCommand& command : menuCommands) {
    if (symbol == command.symbol) return &command;
  }
  return nullptr;
}

void WorkOutActions(MenuOffers& offers, const ResultLists& lists) {
  offers.canCopyToExtra = !lists.newInternal.empty() || !lists.updatedInternal.empty();
  offers.canCopyToInternal = !lists.newExtra.empty() || !lists.updatedExtra.empty();
  offers.canDeleteInternal = !lists.newInternal.empty();
  offers.canDeleteExtra = !lists.newExtra.empty();
}

bool AnyAction(const MenuOffers& offers) {
  return offers.canCopyToExtra || offers.canCopyToInternal || offers.canDeleteInternal ||
         offers.canDeleteExtra;
}

bool Offered(const MenuOffers& offers, Need need) {
  switch (need) {
    case Need::UnsavedLists:
      return offers.canSave;
    case Need::CopyToExtra:
      return offers.canCopyToExtra;
    case Need::CopyToInternal:
      return offers.canCopyToInternal;
    case Need::DeleteInternal:
      return offers.canDeleteInternal;
    case Need::DeleteExtra:
      return offers.canDeleteExtra;
    case Need::Nothing:
      return true;
  }
  return false;
}

void DrawMenu(const MenuOffers& offers, bool folderPairMode) {
  WriteLine("Control symbols:");
  for (const MenuCommand& command : menuCommands) {
    if (!Offered(offers, command.need)) continue;
    const bool pairForm = folderPairMode && !command.pairSymbol.empty();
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
  MenuOffers offers;
  WorkOutActions(offers, run.resultLists);
  offers.canSave = offers.canCopyToExtra || offers.canCopyToInternal;
  if (!offers.canSave) return;
  // X ends the menu, and so does an action that leaves nothing to copy or delete.
  bool finished = false;
  while (!finished) {
    DrawMenu(offers, run.folderPairMode);
    const MenuCommand& command = ReadCommand(run.folderPairMode);
    if (command.perform != nullptr && Offered(offers, command.need)) command.perform(run, offers);
    WorkOutActions(offers, run.resultLists);
    finished = command.perform == nullptr || !AnyAction(offers);
  }
}

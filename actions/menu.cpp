#include "actions/menu.h"

#include <string>

#include "actions/copy_batch.h"
#include "actions/deletion.h"
#include "actions/file_lists.h"
#include "actions/menu_symbols.h"
#include "compare/compare.h"
#include "console/colours.h"
#include "console/console.h"
#include "pairing/intake.h"

namespace {

constexpr std::size_t menuTextLimit = 99;

struct MenuLine {
  const char* symbol;  // the symbol performed, in its letter form
  const char* text;
  const char* pairText;
};

// The copy and deletion lines in the order the menu shows them.
constexpr MenuLine actionLines[] = {
    {"CM", "CM copy new and updated files from the internal disk to the extramemory,",
     "12 copy new and updated files from the first folder into the second,"},
    {"MC", "MC copy new and updated files from the extramemory to the internal disk,",
     "21 copy new and updated files from the second folder into the first,"},
    {"CR", "CR delete unpaired files from the internal disk to the Recycle Bin,",
     "1R delete unpaired files from the first folder to the Recycle Bin,"},
    {"MR", "MR delete unpaired files from the extramemory to the Recycle Bin,",
     "2R delete unpaired files from the second folder to the Recycle Bin,"},
    {"C0", "C0 delete unpaired files from the internal disk finally,",
     "1Z delete unpaired files from the first folder finally,"},
    {"M0", "M0 delete unpaired files from the extramemory finally,",
     "2Z delete unpaired files from the second folder finally,"},
};

void WorkOutActions(MenuOffers& offers) {
  offers.canCopyToExtra = !resultLists.newInternal.empty() || !resultLists.updatedInternal.empty();
  offers.canCopyToInternal = !resultLists.newExtra.empty() || !resultLists.updatedExtra.empty();
  offers.canDeleteInternal = !resultLists.newInternal.empty();
  offers.canDeleteExtra = !resultLists.newExtra.empty();
}

bool AnyAction(const MenuOffers& offers) {
  return offers.canCopyToExtra || offers.canCopyToInternal || offers.canDeleteInternal ||
         offers.canDeleteExtra;
}

bool Offered(const MenuOffers& offers, std::string_view symbol) {
  if (symbol == "S") return offers.canSave;
  if (symbol == "CM") return offers.canCopyToExtra;
  if (symbol == "MC") return offers.canCopyToInternal;
  if (symbol == "CR" || symbol == "C0") return offers.canDeleteInternal;
  if (symbol == "MR" || symbol == "M0") return offers.canDeleteExtra;
  return false;
}

void DrawMenu(const MenuOffers& offers) {
  WriteLine("Control symbols:");
  if (offers.canSave) WriteMenuLine1("S save full list of new and updated files into a text file,");
  for (const MenuLine& line : actionLines) {
    if (Offered(offers, line.symbol)) WriteMenuLine2(folderPairMode ? line.pairText : line.text);
  }
  WriteMenuLine1("X finish and close the program.");
}

// Prompts until a known symbol is typed; keys typed during the last action are
// dropped first.
std::string ReadSymbol() {
  while (true) {
    while (KeyWaiting()) ReadKeyChar();
    WriteText("Write control symbols: ");
    FlushConsole();
    std::string symbol = MenuSymbol(ReadLine(), folderPairMode);
    if (IsMenuSymbol(symbol)) return symbol;
  }
}

void Perform(MenuOffers& offers, std::string_view symbol) {
  if (!Offered(offers, symbol)) return;
  if (symbol == "S") {
    SaveFileLists();
    offers.canSave = false;
  } else if (symbol == "CM") {
    RunCopyBatch(CopyDirection::ToExtra);
  } else if (symbol == "MC") {
    RunCopyBatch(CopyDirection::ToInternal);
  } else if (symbol == "CR" || symbol == "C0") {
    RunDeletion(Side::Internal, symbol == "CR");
  } else if (symbol == "MR" || symbol == "M0") {
    RunDeletion(Side::Extra, symbol == "MR");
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

void RunCommandMenu() {
  MenuOffers offers;
  WorkOutActions(offers);
  offers.canSave = offers.canCopyToExtra || offers.canCopyToInternal;
  if (!offers.canSave) return;
  // X ends the menu, and so does an action that leaves nothing to copy or delete.
  bool finished = false;
  while (!finished) {
    DrawMenu(offers);
    std::string symbol = ReadSymbol();
    Perform(offers, symbol);
    WorkOutActions(offers);
    finished = symbol == "X" || !AnyAction(offers);
  }
}

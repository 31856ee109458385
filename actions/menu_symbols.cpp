/*
 * Turns a typed line into a symbol and, as a separate step, tells whether a symbol is known;
 * unknown text passes the first step with only its case changed.
 */
#include "actions/menu_symbols.h"

#include "platform/upper_case.h"

namespace {

struct NumericForm {
  std::string_view numeric;
  std::string_view letters;
};

constexpr NumericForm numericForms[] = {
    {"12", "CM"}, {"21", "MC"}, {"1R", "CR"}, {"2R", "MR"}, {"1Z", "C0"}, {"2Z", "M0"},
};

constexpr std::string_view menuSymbols[] = {"S", "MC", "CM", "MR", "C0", "M0", "CR", "X"};

}  // namespace

std::string MenuSymbol(std::string_view line, bool folderPairMode) {
  std::string symbol = UpperCased(line);
  // Upper-casing comes first, so "1z" becomes "1Z" and then "C0".
  if (folderPairMode) {
    for (const NumericForm& form : numericForms) {
      if (symbol == form.numeric) return std::string(form.letters);
    }
  }
  return symbol;
}

bool IsMenuSymbol(std::string_view symbol) {
  for (std::string_view known : menuSymbols) {
    if (symbol == known) return true;
  }
  return false;
}

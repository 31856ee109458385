#pragma once

#include <string_view>

struct MenuOffers {
  bool canCopyToExtra = false;
  bool canCopyToInternal = false;
  bool canDeleteInternal = false;
  bool canDeleteExtra = false;
  bool canSave = false;
};

void RunCommandMenu();
void WriteMenuLine1(std::string_view text);
void WriteMenuLine2(std::string_view text);

#pragma once

#include <string>
#include <string_view>

// Upper-casing changes only the letters a to z; every other byte stays.

inline char UpperLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperCased(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperLetter(c);
  return upper;
}

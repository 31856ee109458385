#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// What the harnesses share: a broken property aborts the run with its name,
// and an input is cut into the pieces a harness hands to its parser.

inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "broken property: %s\n", property);
  std::abort();
}

// The pieces of data between separators; an empty data gives one empty piece.
inline std::vector<std::string> Pieces(std::string_view data, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t end = data.find(separator, start);
    if (end == std::string_view::npos) break;
    pieces.emplace_back(data.substr(start, end - start));
    start = end + 1;
  }
  pieces.emplace_back(data.substr(start));
  return pieces;
}

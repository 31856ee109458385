#pragma once

#include <array>
#include <string_view>

inline constexpr int helpLineCount = 123;

// The help screen's text; line k is helpLines[k - 1].
extern const std::array<std::string_view, helpLineCount> helpLines;

// A run of lines written in one colour pair.
struct HelpStretch {
  int firstLine;
  int lastLine;
  bool highlighted;
};

inline constexpr std::array<HelpStretch, 9> helpStretches = {{
    {1, 2, true},
    {3, 29, false},
    {30, 43, true},
    {44, 72, false},
    {73, 73, true},
    {74, 106, false},
    {107, 107, true},
    {108, 121, false},
    {122, 123, true},
}};

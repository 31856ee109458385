#pragma once

#include <array>
#include <string_view>

inline constexpr int helpLineCount = 123;

enum class HelpColours { Normal, Highlight };

// A line of the help screen and the colour pair it is written in.
struct HelpLine {
  HelpColours colours;
  std::string_view text;
};

// The help screen's text; line k is helpLines[k - 1].
extern const std::array<HelpLine, helpLineCount> helpLines;

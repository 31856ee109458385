#pragma once

#include <functional>
#include <string_view>

// How the first line of an orderly stop is coloured. The second line is
// always written in the normal colours, which are the current ones unless the
// first line was highlighted.
enum class StopColours {
  Current,    // both lines in the colours in use
  Normal,     // the normal colours are set first
  Highlight,  // the first line highlighted, the second in the normal colours
};

// An orderly stop of the run: writes its two lines, waits for one input line
// (whatever is typed is dropped) and ends the run. between, when set, runs
// after the first line, in the normal colours, and may write lines of its own.
[[noreturn]] void StopWithMessage(std::string_view firstLine, std::string_view secondLine,
                                  StopColours colours = StopColours::Normal,
                                  const std::function<void()>& between = {});

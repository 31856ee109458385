#pragma once

#include <string>

// The help screen below the run's first lines; waits for ENTER and ends the
// run. startLine is the "Date and time: " line the run began with.
[[noreturn]] void ShowHelp(const std::string& startLine);

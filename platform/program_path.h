#pragma once

#include <string>

// The path of the running program's file, links resolved; empty where the
// system cannot tell it.
std::string ProgramPath();

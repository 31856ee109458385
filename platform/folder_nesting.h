#pragma once

#include <string>

// True when the folder inner is the folder outer or lies below it, however
// the two are named (links, two drive letters for one folder). False when
// either cannot be examined.
bool IsFolderWithin(const std::string& inner, const std::string& outer);

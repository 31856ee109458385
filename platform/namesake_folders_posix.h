#pragma once

#include <string>
#include <vector>

// The folders in parent that a case-insensitive disk takes for name: those
// whose pairing key is name's, in byte order. False, with the error set, when
// parent cannot be listed. A batch puts many files below the same folder, so
// the answer is kept while parent provably stays as it was listed.
bool FindNamesakeFolders(int parent, const std::string& name, std::vector<std::string>& found);

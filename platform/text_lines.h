#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a text file's bytes: LF or CR LF ends a line, a lone CR is
// dropped, character 26 ends the file. A last line without an end counts.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// The lines, each followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

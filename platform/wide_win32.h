#pragma once

#include <string>
#include <string_view>

// The Windows layer's one home for the change between the program's UTF-8
// and the system's UTF-16.

std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

// The path as the wide file calls take it: the literal \\?\ form for a full
// path that is too long for the ordinary form or holds a name that form would
// read as another file; the ordinary form otherwise.
std::wstring SystemPath(const std::string& path);

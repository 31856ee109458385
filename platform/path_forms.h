#pragma once

#include <string_view>

// How Windows would read a path text handed to it in its ordinary form.

// True when the path holds ? or *, which the shell reads as wildcards.
bool HasWildcard(std::string_view path);

// True when a name of the path is one that the ordinary form would take as
// another file: a trailing dot or blank is dropped, and a reserved device name
// (CON, NUL, COM1, ... with any extension) names the device. Such a path is
// reached only through the literal \\?\ form.
bool NeedsLiteralForm(std::string_view path);

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How Windows would read a path text handed to it in its ordinary form.

// True when the path holds ? or *, which the shell reads as wildcards.
bool HasWildcard(std::string_view path);

// True when a name of the path is one that the ordinary form would take as
// another file: a trailing dot or blank is dropped, and a reserved device name
// (CON, NUL, COM1, ... with any extension) names the device. Such a path is
// reached only through the literal \\?\ form.
bool NeedsLiteralForm(std::string_view path);

// The length, in UTF-16 units, from which a path no longer fits the ordinary
// form for every call: a folder there must leave room for a short name below
// it (MAX_PATH less 12).
inline constexpr size_t ordinaryPathLimit = 248;

// True when the path is too long for the ordinary form, counted as the system
// counts it: in UTF-16 units, never in the bytes of its UTF-8.
bool IsTooLongForOrdinaryForm(std::string_view path);

// A list or control line that names a drive but no place on it ("E:",
// "E:Docs") with the backslash after the colon put in: the line is read from
// that drive's root, never from a current folder there. Every other line
// stays as it is.
std::string RootedOnItsDrive(std::string line);

// The folder that holds the file or folder of a literal path as the system
// gives a handle's final path (\\?\X:\..., \\?\UNC\server\share\...,
// \\?\Volume{...}\...), in the same form; a volume's or share's root ends in
// a backslash. Empty for such a root, and for a path of any other form.
std::string ParentOfLiteralPath(std::string_view path);

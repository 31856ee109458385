#pragma once

#include <string>
#include <string_view>
#include <vector>

// Called once by the entry point. On Windows the arguments come from the
// process's own command line and argc/argv are not used.
void InitPlatform(int argc, char** argv);

// The arguments after the program's own path, quotes removed, in drive text,
// each made whole by WholeFolderText.

const std::vector<std::string>& CommandLineArguments();

// A folder or file text as the user gave it, made whole: on Windows a text
// that is relative or names a drive without a backslash after its colon is
// made a full path as the system reads it (the current folders of the
// process) and keeps no trailing backslash unless it is a drive's root; a
// text with a tilde, which may hold short names, gets the long names where
// it exists. A full path (a drive letter, a colon and a backslash or
// slash, or two of them) keeps its spelling otherwise. On POSIX, where arguments are
// drive text already and a drive text is read from the drive's root, the
// text as it is.
std::string WholeFolderText(const std::string& text);

// A completed list or control line made whole as WholeFolderText makes an
// argument, except that on Windows a drive without a backslash after its
// colon stands for the drive's root: a line names a folder of its disk, never
// one below a current folder. On POSIX, where a drive text is read from the
// drive's root already, the line as it is.
std::string WholeFolderLine(const std::string& line);

// The arguments of a whole command line after the program's own path: split
// at blanks and control characters; a double-quoted stretch keeps its blanks
// and loses its quotes, so a dragged path with blanks is one argument.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

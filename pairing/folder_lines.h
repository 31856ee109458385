#pragma once

#include <string>
#include <string_view>

#include "platform/upper_case.h"

// Text rules of a dragged text file and of its folder lines.

// A used line: its first character is an asterisk, or it holds an ASCII
// letter or digit.
bool IsFolderLine(std::string_view line);

// The text from the last dot on, when neither a backslash nor a colon follows
// that dot; empty when the path has no extension.
std::string FileExtension(std::string_view path);
// A used line of a folder-list or control file made into a full folder path on
// the disk whose root is root ("Z:" stands for that disk).
std::string CompleteFolderLine(std::string line, std::string_view root);

// True when a completed folder line names a folder on its own drive (a letter
// and a colon) or share (two backslashes): no control byte, and no ".." that
// climbs above the drive's root. Any other line names no folder at all.
bool NamesFolderOnItsDrive(std::string_view path);

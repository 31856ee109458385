#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The text-line rule, for files and for piped input alike: LF or CR LF ends a
// line, a lone CR is dropped, character 26 ends the text.

struct TextLine {
  std::string text;        // the line without its CRs and its LF
  size_t length = 0;       // bytes it takes, its LF included; 0 unless ended
  bool ended = false;      // an LF ended it
  bool textEnded = false;  // character 26 came before any LF
};

// The first line of bytes. A line that is not ended yet gives what it holds
// so far: more bytes may end it, unless the text ended.
TextLine FirstTextLine(std::string_view bytes);

// The lines of a text file's bytes, a UTF-8 byte-order mark at the start
// skipped. A last line without an end counts when it holds anything but CRs.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// The lines, each followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

// True when the bytes are UTF-8 throughout: no overlong form, no surrogate.
bool IsValidUtf8(std::string_view bytes);

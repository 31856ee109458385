/*
 * Cuts bytes into lines with a single scanner: SplitTextLines calls FirstTextLine on what is left
 * and moves on by the length it gives, until a line comes back without an LF. JoinTextLines goes
 * the other way. The UTF-8 check is separate and steps through the bytes by code point.
 */
#include "platform/text_lines.h"

#include "platform/utf16.h"

namespace {
constexpr char endOfText = 26;
// Editors that write UTF-8 may begin a file with it; it is no part of the
// first line.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
}  // namespace

TextLine FirstTextLine(std::string_view bytes) {
  TextLine line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == endOfText) {
      line.textEnded = true;
      return line;
    }
    if (c == '\n') {
      line.ended = true;
      // Counts the dropped CRs too: "one\r\n" gives the text "one" but the length 5, so a caller
      // can remove exactly the bytes read.
      line.length = i + 1;
      return line;
    }
    if (c != '\r') line.text += c;
  }
  return line;
}

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  if (bytes.starts_with(byteOrderMark)) bytes.remove_prefix(byteOrderMark.size());
  while (true) {
    TextLine line = FirstTextLine(bytes);
    // Reached at the end of the bytes and at character 26 alike, so nothing after a 26 becomes a
    // line.
    if (!line.ended) {
      if (!line.text.empty()) lines.push_back(line.text);
      return lines;
    }
    lines.push_back(line.text);
    bytes.remove_prefix(line.length);
  }
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  size_t length = 0;
  // The 2 is for the CR LF after each line.
  for (const std::string& line : lines) length += line.size() + 2;
  text.reserve(length);
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t at = 0, length = 0; at < bytes.size(); at += length) {
    const char32_t point = CodePointAt(bytes, at, length);
    // U+FFFD itself takes three bytes in UTF-8, so the test for length 1 keeps a genuine one
    // valid.
    if ((point == 0xFFFD && length == 1) || (point >= 0xD800 && point <= 0xDFFF)) return false;
  }
  return true;
}

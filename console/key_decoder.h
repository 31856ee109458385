#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/key_codes.h"

// Turns the bytes that an xterm-compatible terminal sends for key presses
// (VT100, xterm and linux console forms, with the xterm modifier parameter;
// ESC before a key as Alt) into the key events a Windows console would
// deliver, so that the key table gives the same results on both.

struct DecodedKey {
  bool complete = false;  // false: the bytes may begin a longer sequence; wait for more
  size_t length = 0;      // bytes taken, when complete
  bool hasEvent = false;  // false: the bytes are skipped (an unknown or malformed sequence)
  KeyEvent event;
};

// Decodes the key at the start of bytes. With nothingFollows (no further byte
// came in time) the result is always complete unless bytes is empty: a lone
// ESC is the Esc key and a cut sequence is skipped.
DecodedKey DecodeKey(std::string_view bytes, bool nothingFollows);

// Takes keys from the front of pending, as ReadKeyChar takes events, until one
// gives a character (see TakeKeyEvent): true with it. False when no whole key
// is left (pending is empty or holds the start of a sequence), so more bytes
// are needed; with nothingFollows pending is then empty.
bool TakePendingKey(std::string& pending, bool nothingFollows, uint8_t& result);

// Whether pending holds a key that counts as waiting; removes nothing. A
// sequence cut off at the end is judged as it stands.
bool PendingKeyWaiting(std::string_view pending);

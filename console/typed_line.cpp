/*
 * Replays keys typed ahead into line and builds the matching echo, until Enter comes or
 * TakePendingKey finds no further key.
 */
#include "console/typed_line.h"

#include <cstdint>

#include "console/key_decoder.h"
#include "console/key_reading.h"

bool TakeTypedLineStart(std::string& pending, std::string& line, std::string& echo) {
  uint8_t held = heldExtendedCode;
  bool ended = false;
  uint8_t key = 0;
  while (!ended && TakePendingKey(pending, true, key)) {
    if (key == '\r' || key == '\n') {
      ended = true;
      echo += '\n';
    } else if (key == '\b') {
      if (!line.empty()) {
        line.pop_back();
        echo += "\b \b";
      }
    } else if ((key >= ' ' && key != 127) || key == '\t') {
      line += static_cast<char>(key);
      echo += static_cast<char>(key);
    }
  }
  // Taking a dropped function key can overwrite this shared code, so the value from before the
  // loop goes back.
  heldExtendedCode = held;
  return ended;
}

/*
 * Splits an extended key over two reads: TakeKeyEvent returns 0 and parks the low byte in
 * heldExtendedCode, then TakeHeldCode hands it out once and clears it.
 */
#include "console/key_reading.h"

uint8_t heldExtendedCode = 0;

namespace {
constexpr uint16_t shiftKey = 16;
constexpr uint16_t ctrlKey = 17;
constexpr uint16_t altKey = 18;
}  // namespace

bool CountsAsWaitingKey(const KeyEvent& event) {
  if (!event.isKeyEvent || !event.keyDown) return false;
  if (event.virtualKey == shiftKey || event.virtualKey == ctrlKey || event.virtualKey == altKey) {
    return false;
  }
  return LookUpKeyCode(event) != noCode;
}

bool TakeKeyEvent(const KeyEvent& event, uint8_t& result) {
  if (!event.isKeyEvent || !event.keyDown) return false;
  if (event.character != 0) {
    result = event.character;
    return true;
  }
  int16_t code = LookUpKeyCode(event);
  // Stops noCode and plain codes alike, as only extended codes are held: F1 gives 315, so 59 is
  // kept.
  if (code <= 255) return false;
  heldExtendedCode = static_cast<uint8_t>(code - 256);
  result = 0;
  return true;
}

bool TakeHeldCode(uint8_t& code) {
  if (heldExtendedCode == 0) return false;
  code = heldExtendedCode;
  heldExtendedCode = 0;
  return true;
}

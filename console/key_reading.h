#pragma once

#include <cstdint>

#include "console/key_codes.h"

// The per-event rules of ReadKeyChar and KeyWaiting, shared by every target:
// the target only fetches the events.

// The low 8 bits of an extended code announced by a 0; 0 when none is pending.
extern uint8_t heldExtendedCode;

// The extended code held back by the 0 before it, taken without touching the
// console; false when none is pending.
bool TakeHeldCode(uint8_t& code);

// Whether the event counts as a waiting key press: a key-down event of a key
// other than Shift, Ctrl or Alt that has a code.
bool CountsAsWaitingKey(const KeyEvent& event);

// Takes one event as ReadKeyChar does: true with the character to return (0
// after holding back an extended code in heldExtendedCode); false when the
// event gives nothing and the next one must be read.
bool TakeKeyEvent(const KeyEvent& event, uint8_t& result);

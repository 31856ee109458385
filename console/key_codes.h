#pragma once

#include <cstdint>

// A key event as the Windows console delivers it.
struct KeyEvent {
  bool isKeyEvent = true;
  bool keyDown = true;
  uint16_t virtualKey = 0;
  uint8_t character = 0;
  uint32_t controlState = 0;  // right Alt 1, left Alt 2, right Ctrl 4, left Ctrl 8, Shift 16
};

inline constexpr uint32_t rightAltPressed = 0x01;
inline constexpr uint32_t leftAltPressed = 0x02;
inline constexpr uint32_t rightCtrlPressed = 0x04;
inline constexpr uint32_t leftCtrlPressed = 0x08;
inline constexpr uint32_t shiftPressed = 0x10;

// 0..255 a character, 256 + n the extended code n, -1 no code.
inline constexpr int16_t noCode = -1;
inline constexpr int16_t Ext(int n) {
  return static_cast<int16_t>(256 + n);
}

// The code of the key with its Alt, Ctrl and Shift state (Alt before Ctrl
// before Shift), as the key table of the Windows console program gives it: a
// letter without a modifier gives its own character; noCode for a key
// without a row or a combination without a code.
int16_t LookUpKeyCode(const KeyEvent& event);

/*
 * Checks LookUpKeyCode in two ways: a table pins the exact code of chosen key presses, and a sweep
 * over letters, digits and F1 to F12 asks only that no two codes coincide. Both fill in the
 * virtual key, character and control state of a fresh KeyEvent and leave its key-down defaults
 * alone. The table catches a wrong value, the sweep a value used twice.
 */
#include "console/key_codes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The left-hand keys stand for either side; the rows with rightAltPressed and rightCtrlPressed
// check that the right-hand ones give the same kind of code.
constexpr uint32_t alt = leftAltPressed;
constexpr uint32_t ctrl = leftCtrlPressed;
constexpr uint32_t shift = shiftPressed;

struct LookUpCase {
  const char* name;
  uint16_t virtualKey;
  uint8_t character;
  uint32_t controlState;
  int16_t code;
};

// Codes may repeat here: Ctrl+Space and Ctrl+2 both give Ext(3). Ctrl+6 (30) and Alt+A (Ext(30),
// that is 286) differ only by the 256 offset.
const LookUpCase lookUpCases[] = {
    {"F1", 112, 0, 0, Ext(59)},
    {"Shift+F1", 112, 0, shift, Ext(84)},
    {"Ctrl+F1", 112, 0, ctrl, Ext(94)},
    {"Alt+F1", 112, 0, alt, Ext(104)},
    {"F10", 121, 0, 0, Ext(68)},
    {"Alt+F12", 123, 0, rightAltPressed, Ext(140)},
    {"Ctrl+Up", 38, 0, ctrl, Ext(141)},
    {"right Ctrl+Up", 38, 0, rightCtrlPressed, Ext(141)},
    {"Shift+Tab", 9, 0, shift, Ext(15)},
    {"Ctrl+Backspace", 8, 0, ctrl, 127},
    {"Enter", 13, 13, 0, 13},
    {"Ctrl+Enter", 13, 10, ctrl, 10},
    {"Esc", 27, 27, 0, 27},
    {"Alt+Esc", 27, 0, alt, Ext(1)},
    {"Ctrl+Space", 32, 0, ctrl, Ext(3)},
    {"Ctrl+2", 50, 0, ctrl, Ext(3)},
    {"Ctrl+6", 54, 0, ctrl, 30},
    {"Ctrl+1 has no code", 49, 0, ctrl, noCode},
    {"Shift+0", 48, 41, shift, 41},
    {"Alt+0", 48, 0, alt, Ext(129)},
    {"Alt+9", 57, 0, alt, Ext(128)},
    {"letter takes its own character", 65, 'A', 0, 'A'},
    {"letter without character", 81, 0, 0, 0},
    {"Shift+letter", 81, 'q', shift, 'Q'},
    {"Ctrl+Z", 90, 26, ctrl, 26},
    {"Alt+A", 65, 0, alt, Ext(30)},
    {"Alt+M", 77, 0, alt, Ext(50)},
    {"keypad 0", 96, '0', 0, '0'},
    {"Shift+keypad 0 is Insert", 96, 0, shift, Ext(82)},
    {"Ctrl+keypad 9 is Ctrl+Page Up", 105, 0, ctrl, Ext(132)},
    {"Shift+keypad 5", 101, 0, shift, Ext(76)},
    {"Ctrl+keypad 5", 101, 0, ctrl, Ext(143)},
    {"Alt+keypad 3", 99, 0, alt, noCode},
    {"Ctrl+keypad decimal point", 110, 0, ctrl, Ext(83)},
    {"Alt+keypad /", 111, 0, alt, Ext(164)},
    {"Ctrl+backslash", 220, 28, ctrl, 28},
    {"Ctrl+slash has no code", 191, 0, ctrl, noCode},
    {"Alt+grave accent", 192, 0, alt, Ext(41)},
    {"Alt before Ctrl", 112, 0, alt | ctrl | shift, Ext(104)},
    {"Ctrl before Shift", 112, 0, ctrl | shift, Ext(94)},
    {"Shift key alone has no row", 16, 0, shift, noCode},
    {"Caps Lock has no row", 20, 0, 0, noCode},
    {"F13 has no row", 124, 0, 0, noCode},
    {"no row, even with a character", 0, 0xE9, 0, noCode},
};

TEST(LookUpKeyCode, GivesTheCodeOfTheCombination) {
  for (const auto& c : lookUpCases) {
    KeyEvent event;
    event.virtualKey = c.virtualKey;
    event.character = c.character;
    event.controlState = c.controlState;
    EXPECT_EQ(LookUpKeyCode(event), c.code) << c.name;
  }
}

// Every key the program tells apart has codes of its own: a row typed twice
// or a code copied into the wrong row would make two keys one.
TEST(LookUpKeyCode, LettersDigitsAndFunctionKeysHaveCodesOfTheirOwn) {
  // A set drops duplicates, so a repeated code leaves it smaller than the count in asked.
  std::set<int16_t> codes;
  size_t asked = 0;
  auto add = [&](uint16_t virtualKey, uint8_t character, uint32_t controlState) {
    KeyEvent event;
    event.virtualKey = virtualKey;
    event.character = character;
    event.controlState = controlState;
    int16_t code = LookUpKeyCode(event);
    EXPECT_NE(code, noCode) << virtualKey << " state " << controlState;
    codes.insert(code);
    ++asked;
  };
  for (uint16_t letter = 'A'; letter <= 'Z'; ++letter) {
    // An unmodified letter returns the event's character, so it must be passed: with 0, all 26
    // letters would give code 0 and collapse into one entry.
    add(letter, static_cast<uint8_t>(letter - 'A' + 'a'), 0);
    add(letter, 0, shift);
    add(letter, 0, ctrl);
    add(letter, 0, alt);
  }
  // Ctrl is left out because Ctrl+1 gives noCode, which add rejects.
  for (uint16_t digit = '0'; digit <= '9'; ++digit) {
    add(digit, 0, 0);
    add(digit, 0, alt);
  }
  for (uint16_t key = 112; key <= 123; ++key) {
    for (uint32_t state : {0u, shift, ctrl, alt}) add(key, 0, state);
  }
  // 26 letters in 4 states, 10 digits in 2 and 12 function keys in 4 make 172.
  EXPECT_EQ(codes.size(), asked);
}

}  // namespace

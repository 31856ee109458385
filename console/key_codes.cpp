#include "console/key_codes.h"

namespace {

struct KeyCodeRow {
  int16_t virtualKey;
  int16_t plain;
  int16_t shift;
  int16_t ctrl;
  int16_t alt;
};

constexpr int16_t CtrlCode(int letter) {
  return static_cast<int16_t>(letter - 'A' + 1);
}

constexpr KeyCodeRow Letter(char letter, int scanCode) {
  return {static_cast<int16_t>(letter), static_cast<int16_t>(letter - 'A' + 'a'),
          static_cast<int16_t>(letter), CtrlCode(letter), Ext(scanCode)};
}

// Rows in the Windows virtual-key numbering; one row per virtual-key code.
constexpr KeyCodeRow keyCodeTable[] = {
    {8, 8, 8, 127, Ext(14)},              // Backspace
    {9, 9, Ext(15), Ext(148), Ext(165)},  // Tab
    {13, 13, 13, 10, Ext(166)},           // Enter
    {27, 27, 27, 27, Ext(1)},             // Esc
    {32, 32, 32, Ext(3), 32},             // Space
    // Digits 0 to 9; the Shift column as on a US keyboard.
    {48, 48, 41, noCode, Ext(129)},
    {49, 49, 33, noCode, Ext(120)},
    {50, 50, 64, Ext(3), Ext(121)},
    {51, 51, 35, noCode, Ext(122)},
    {52, 52, 36, noCode, Ext(123)},
    {53, 53, 37, noCode, Ext(124)},
    {54, 54, 94, 30, Ext(125)},
    {55, 55, 38, noCode, Ext(126)},
    {56, 56, 42, noCode, Ext(127)},
    {57, 57, 40, noCode, Ext(128)},
    // Letters: the Alt code is the key's scan code.
    Letter('A', 30),
    Letter('B', 48),
    Letter('C', 46),
    Letter('D', 32),
    Letter('E', 18),
    Letter('F', 33),
    Letter('G', 34),
    Letter('H', 35),
    Letter('I', 23),
    Letter('J', 36),
    Letter('K', 37),
    Letter('L', 38),
    Letter('M', 50),
    Letter('N', 49),
    Letter('O', 24),
    Letter('P', 25),
    Letter('Q', 16),
    Letter('R', 19),
    Letter('S', 31),
    Letter('T', 20),
    Letter('U', 22),
    Letter('V', 47),
    Letter('W', 17),
    Letter('X', 45),
    Letter('Y', 21),
    Letter('Z', 44),
    // Navigation keys.
    {33, Ext(73), Ext(73), Ext(132), Ext(153)},  // Page Up
    {34, Ext(81), Ext(81), Ext(118), Ext(161)},  // Page Down
    {35, Ext(79), Ext(79), Ext(117), Ext(159)},  // End
    {36, Ext(71), Ext(71), Ext(119), Ext(151)},  // Home
    {37, Ext(75), Ext(75), Ext(115), Ext(155)},  // Left
    {38, Ext(72), Ext(72), Ext(141), Ext(152)},  // Up
    {39, Ext(77), Ext(77), Ext(116), Ext(157)},  // Right
    {40, Ext(80), Ext(80), Ext(145), Ext(160)},  // Down
    {45, Ext(82), Ext(82), Ext(146), Ext(162)},  // Insert
    {46, Ext(83), Ext(83), Ext(147), Ext(163)},  // Delete
    // Keypad digits: Shift and Ctrl give the navigation key on that keypad key.
    {96, 48, Ext(82), Ext(146), noCode},   // 0 Insert
    {97, 49, Ext(79), Ext(117), noCode},   // 1 End
    {98, 50, Ext(80), Ext(145), noCode},   // 2 Down
    {99, 51, Ext(81), Ext(118), noCode},   // 3 Page Down
    {100, 52, Ext(75), Ext(115), noCode},  // 4 Left
    {101, 53, Ext(76), Ext(143), noCode},  // 5
    {102, 54, Ext(77), Ext(116), noCode},  // 6 Right
    {103, 55, Ext(71), Ext(119), noCode},  // 7 Home
    {104, 56, Ext(72), Ext(141), noCode},  // 8 Up
    {105, 57, Ext(73), Ext(132), noCode},  // 9 Page Up
    {106, 42, 42, Ext(150), Ext(55)},      // keypad *
    {107, 43, 43, Ext(144), Ext(78)},      // keypad +
    {109, 45, 45, Ext(142), Ext(74)},      // keypad -
    {110, 46, 46, Ext(83), Ext(147)},      // keypad decimal point
    {111, 47, 47, Ext(149), Ext(164)},     // keypad /
    // F1 to F12.
    {112, Ext(59), Ext(84), Ext(94), Ext(104)},
    {113, Ext(60), Ext(85), Ext(95), Ext(105)},
    {114, Ext(61), Ext(86), Ext(96), Ext(106)},
    {115, Ext(62), Ext(87), Ext(97), Ext(107)},
    {116, Ext(63), Ext(88), Ext(98), Ext(108)},
    {117, Ext(64), Ext(89), Ext(99), Ext(109)},
    {118, Ext(65), Ext(90), Ext(100), Ext(110)},
    {119, Ext(66), Ext(91), Ext(101), Ext(111)},
    {120, Ext(67), Ext(92), Ext(102), Ext(112)},
    {121, Ext(68), Ext(93), Ext(103), Ext(113)},
    {122, Ext(133), Ext(135), Ext(137), Ext(139)},
    {123, Ext(134), Ext(136), Ext(138), Ext(140)},
    // Punctuation keys, as on a US keyboard.
    {220, 92, 124, 28, Ext(43)},      // backslash
    {191, 47, 63, noCode, Ext(53)},   // slash
    {189, 45, 95, 31, Ext(130)},      // minus
    {187, 61, 43, noCode, Ext(131)},  // equals
    {219, 91, 123, 27, Ext(26)},      // left bracket
    {221, 93, 125, 29, Ext(27)},      // right bracket
    {186, 59, 58, noCode, Ext(39)},   // semicolon
    {222, 39, 34, noCode, Ext(40)},   // apostrophe
    {188, 44, 60, noCode, Ext(51)},   // comma
    {190, 46, 62, noCode, Ext(52)},   // full stop
    {192, 96, 126, noCode, Ext(41)},  // grave accent
};

constexpr bool EachVirtualKeyOnce() {
  for (const KeyCodeRow& row : keyCodeTable) {
    int rows = 0;
    for (const KeyCodeRow& other : keyCodeTable) rows += other.virtualKey == row.virtualKey;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(EachVirtualKeyOnce(), "a second row of a key would never be looked up");

}  // namespace

int16_t LookUpKeyCode(const KeyEvent& event) {
  const KeyCodeRow* row = nullptr;
  for (const KeyCodeRow& candidate : keyCodeTable) {
    if (candidate.virtualKey == event.virtualKey) row = &candidate;
  }
  if (row == nullptr) return noCode;
  if ((event.controlState & (rightAltPressed | leftAltPressed)) != 0) return row->alt;
  if ((event.controlState & (rightCtrlPressed | leftCtrlPressed)) != 0) return row->ctrl;
  if ((event.controlState & shiftPressed) != 0) return row->shift;
  if (event.virtualKey >= 'A' && event.virtualKey <= 'Z') return event.character;
  return row->plain;
}

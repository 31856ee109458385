#include "console/key_decoder.h"

#include <cstdint>
#include <vector>

#include "console/key_reading.h"

namespace {

constexpr uint8_t esc = 27;
// A sequence that runs longer than this without its final byte is junk.
constexpr size_t longestSequence = 32;

constexpr uint16_t vkTab = 9, vkEnter = 13, vkEsc = 27, vkSpace = 32, vkPageUp = 33,
                   vkPageDown = 34, vkEnd = 35, vkHome = 36, vkLeft = 37, vkUp = 38, vkRight = 39,
                   vkDown = 40, vkInsert = 45, vkDelete = 46, vkKeypad0 = 96, vkKeypad5 = 101,
                   vkMultiply = 106, vkAdd = 107, vkSubtract = 109, vkDecimal = 110, vkDivide = 111,
                   vkF1 = 112, vkEquals = 187, vkLeftBracket = 219;

struct Key {
  uint16_t virtualKey = 0;
  uint32_t controlState = 0;
};

struct Punctuation {
  char character;
  uint16_t virtualKey;
  bool shifted;
};

// The keys of a US keyboard that give these characters.
constexpr Punctuation punctuation[] = {
    {')', 48, true},    {'!', 49, true},   {'@', 50, true},   {'#', 51, true},   {'$', 52, true},
    {'%', 53, true},    {'^', 54, true},   {'&', 55, true},   {'*', 56, true},   {'(', 57, true},
    {'\\', 220, false}, {'|', 220, true},  {'/', 191, false}, {'?', 191, true},  {'-', 189, false},
    {'_', 189, true},   {'=', 187, false}, {'+', 187, true},  {'[', 219, false}, {'{', 219, true},
    {']', 221, false},  {'}', 221, true},  {';', 186, false}, {':', 186, true},  {'\'', 222, false},
    {'"', 222, true},   {',', 188, false}, {'<', 188, true},  {'.', 190, false}, {'>', 190, true},
    {'`', 192, false},  {'~', 192, true},
};

// The key that sends a byte by itself. Bytes from 128 on come from keys of
// the user's own layout, which have no row: they give their character only.
Key KeyOfByte(uint8_t byte) {
  switch (byte) {
    case 0:
      return {vkSpace, leftCtrlPressed};
    case 8:
      return {8, 0};
    case 9:
      return {vkTab, 0};
    case 10:
      return {vkEnter, leftCtrlPressed};
    case 13:
      return {vkEnter, 0};
    case esc:
      return {vkEsc, 0};
    case 28:
      return {220, leftCtrlPressed};
    case 29:
      return {221, leftCtrlPressed};
    case 30:
      return {54, leftCtrlPressed};
    case 31:
      return {189, leftCtrlPressed};
    case 32:
      return {vkSpace, 0};
    case 127:
      return {8, 0};  // the Backspace key
    default:
      break;
  }
  if (byte < 32) return {static_cast<uint16_t>('A' + byte - 1), leftCtrlPressed};
  if (byte >= '0' && byte <= '9') return {byte, 0};
  if (byte >= 'a' && byte <= 'z') return {static_cast<uint16_t>(byte - 'a' + 'A'), 0};
  if (byte >= 'A' && byte <= 'Z') return {byte, shiftPressed};
  for (const auto& p : punctuation) {
    if (static_cast<uint8_t>(p.character) == byte) {
      return {p.virtualKey, p.shifted ? shiftPressed : 0u};
    }
  }
  return {0, 0};
}

// The event as the console would deliver it: its character is the key's code
// when that is a character, else 0. A key without a row keeps its own one.
KeyEvent EventOf(Key key, uint8_t ownCharacter) {
  KeyEvent event;
  event.virtualKey = key.virtualKey;
  event.controlState = key.controlState;
  event.character = ownCharacter;
  if (key.virtualKey == 0) return event;
  int16_t code = LookUpKeyCode(event);
  event.character = code >= 0 && code <= 255 ? static_cast<uint8_t>(code) : 0;
  return event;
}

DecodedKey Complete(size_t length, Key key, uint8_t ownCharacter = 0) {
  return {true, length, true, EventOf(key, ownCharacter)};
}

DecodedKey Skipped(size_t length) {
  return {true, length, false, {}};
}

DecodedKey Incomplete() {
  return {};
}

// The xterm modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4).
bool ModifierState(int parameter, uint32_t& state) {
  if (parameter < 1 || parameter > 8) return false;
  int bits = parameter - 1;
  state = 0;
  if ((bits & 1) != 0) state |= shiftPressed;
  if ((bits & 2) != 0) state |= leftAltPressed;
  if ((bits & 4) != 0) state |= leftCtrlPressed;
  return true;
}

// The key of a final byte that names it alone (CSI or SS3); 0 when none.
uint16_t KeyOfFinal(char final) {
  switch (final) {
    case 'A':
      return vkUp;
    case 'B':
      return vkDown;
    case 'C':
      return vkRight;
    case 'D':
      return vkLeft;
    case 'H':
      return vkHome;
    case 'F':
      return vkEnd;
    case 'E':
      return vkKeypad5;  // the keypad's middle key
    case 'P':
      return vkF1;
    case 'Q':
      return vkF1 + 1;
    case 'R':
      return vkF1 + 2;
    case 'S':
      return vkF1 + 3;
    case 'Z':
      return vkTab;  // back-tab: Shift+Tab
    default:
      return 0;
  }
}

// The key of the number in CSI n ~; 0 when none.
uint16_t KeyOfNumber(int number) {
  switch (number) {
    case 1:
    case 7:
      return vkHome;
    case 2:
      return vkInsert;
    case 3:
      return vkDelete;
    case 4:
    case 8:
      return vkEnd;
    case 5:
      return vkPageUp;
    case 6:
      return vkPageDown;
    case 23:
      return vkF1 + 10;
    case 24:
      return vkF1 + 11;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return static_cast<uint16_t>(vkF1 + number - 11);
  if (number >= 17 && number <= 21) return static_cast<uint16_t>(vkF1 + 5 + number - 17);
  return 0;
}

// The keypad keys in application mode (SS3 p to y and the operators).
uint16_t KeyOfKeypadFinal(char final) {
  if (final >= 'p' && final <= 'y') return static_cast<uint16_t>(vkKeypad0 + final - 'p');
  switch (final) {
    case 'j':
      return vkMultiply;
    case 'k':
    case 'l':
      return vkAdd;
    case 'm':
      return vkSubtract;
    case 'n':
      return vkDecimal;
    case 'o':
      return vkDivide;
    case 'M':
      return vkEnter;
    case 'X':
      return vkEquals;
    default:
      return 0;
  }
}

struct Sequence {
  std::string_view parameters;
  bool plainParameters = true;  // digits and semicolons only, no intermediates
  char final = 0;
};

// Numbers of the parameters; an empty one is 0.
std::vector<int> NumbersOf(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (numbers.back() < 100000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  if (parameters.empty()) numbers.clear();
  return numbers;
}

// Applies the modifier parameter at index (if present); false when it is bad
// or more parameters follow it.
bool TakeModifier(const std::vector<int>& numbers, size_t index, Key& key) {
  if (numbers.size() > index + 1) return false;
  if (numbers.size() <= index) return true;
  uint32_t state = 0;
  if (!ModifierState(numbers[index], state)) return false;
  key.controlState |= state;
  return true;
}

// The key of a complete CSI sequence; virtualKey 0 when it names none.
Key KeyOfCsi(const Sequence& sequence) {
  Key key;
  if (!sequence.plainParameters) return {};
  std::vector<int> numbers = NumbersOf(sequence.parameters);
  char final = sequence.final;
  if (uint16_t named = KeyOfFinal(final); named != 0) {
    // CSI X, or CSI 1 ; modifier X.
    if (!numbers.empty() && numbers[0] > 1) return {};
    key.virtualKey = named;
    if (final == 'Z') key.controlState |= shiftPressed;
    if (!TakeModifier(numbers, 1, key)) return {};
  } else if (final == 'G' && numbers.empty()) {
    key.virtualKey = vkKeypad5;  // the linux console's middle keypad key
  } else if (final >= 'a' && final <= 'd' && numbers.empty()) {
    key = {KeyOfFinal(static_cast<char>(final - 'a' + 'A')), shiftPressed};  // rxvt
  } else if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (numbers.empty()) return {};
    if (final == '~' && numbers[0] == 27 && numbers.size() == 3) {
      // xterm's modifyOtherKeys: CSI 27 ; modifier ; character ~
      if (numbers[2] > 255) return {};
      key = KeyOfByte(static_cast<uint8_t>(numbers[2]));
      uint32_t state = 0;
      if (!ModifierState(numbers[1], state)) return {};
      key.controlState |= state;
      return key;
    }
    key.virtualKey = KeyOfNumber(numbers[0]);
    if (final == '^') key.controlState |= leftCtrlPressed;  // rxvt
    if (final == '$') key.controlState |= shiftPressed;
    if (final == '@') key.controlState |= leftCtrlPressed | shiftPressed;
    if (!TakeModifier(numbers, 1, key)) return {};
  } else if (final == 'u' && !numbers.empty() && numbers[0] <= 255) {
    // CSI character ; modifier u
    key = KeyOfByte(static_cast<uint8_t>(numbers[0]));
    if (!TakeModifier(numbers, 1, key)) return {};
  }
  if (key.virtualKey == vkKeypad5) key.controlState |= shiftPressed;
  return key;
}

// The key of a complete SS3 sequence; virtualKey 0 when it names none.
Key KeyOfSs3(const Sequence& sequence) {
  Key key;
  if (!sequence.plainParameters) return {};
  std::vector<int> numbers = NumbersOf(sequence.parameters);
  char final = sequence.final;
  if (final >= 'a' && final <= 'd' && numbers.empty()) {
    return {KeyOfFinal(static_cast<char>(final - 'a' + 'A')), leftCtrlPressed};  // rxvt
  }
  key.virtualKey = final == 'Z' ? 0 : KeyOfFinal(final);
  if (key.virtualKey == 0) key.virtualKey = KeyOfKeypadFinal(final);
  if (key.virtualKey == 0) return {};
  // SS3 X, SS3 modifier X or SS3 1 ; modifier X.
  if (numbers.size() == 1) {
    if (!TakeModifier(numbers, 0, key)) return {};
  } else if (!numbers.empty()) {
    if (numbers[0] > 1 || !TakeModifier(numbers, 1, key)) return {};
  }
  if (key.virtualKey == vkKeypad5) key.controlState |= shiftPressed;
  return key;
}

bool IsParameterByte(uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool IsIntermediateByte(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool IsFinalByte(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// Decodes the CSI or SS3 sequence whose introducer ('[' or 'O') stands at
// start, the ESC before it at start - 1.
DecodedKey DecodeSequence(std::string_view bytes, size_t start, bool nothingFollows) {
  bool csi = bytes[start] == '[';
  size_t i = start + 1;
  if (i == bytes.size()) {
    if (!nothingFollows) return Incomplete();
    // ESC [ or ESC O alone: Alt with that key.
    return csi ? Complete(i, {vkLeftBracket, leftAltPressed})
               : Complete(i, {'O', leftAltPressed | shiftPressed});
  }
  auto at = [&](size_t index) { return static_cast<uint8_t>(bytes[index]); };
  if (csi && at(i) == '[') {
    // The linux console's F1 to F5: ESC [ [ A to E.
    if (i + 1 == bytes.size()) return nothingFollows ? Skipped(bytes.size()) : Incomplete();
    uint8_t letter = at(i + 1);
    if (letter >= 'A' && letter <= 'E') {
      return Complete(i + 2, {static_cast<uint16_t>(vkF1 + letter - 'A'), 0});
    }
    return IsFinalByte(letter) ? Skipped(i + 2) : Skipped(i + 1);
  }
  Sequence sequence;
  size_t parametersStart = i;
  while (i < bytes.size() && IsParameterByte(at(i))) ++i;
  sequence.parameters = bytes.substr(parametersStart, i - parametersStart);
  for (char c : sequence.parameters) {
    if (!(c == ';' || (c >= '0' && c <= '9'))) sequence.plainParameters = false;
  }
  while (i < bytes.size() && IsIntermediateByte(at(i))) {
    sequence.plainParameters = false;
    ++i;
  }
  if (i == bytes.size()) {
    if (nothingFollows || i - start >= longestSequence) return Skipped(bytes.size());
    return Incomplete();
  }
  // A byte that cannot stand here cuts the sequence off; it is a key of its own.
  if (!IsFinalByte(at(i))) return Skipped(i);
  sequence.final = static_cast<char>(at(i));
  Key key = csi ? KeyOfCsi(sequence) : KeyOfSs3(sequence);
  if (key.virtualKey == 0) return Skipped(i + 1);
  return Complete(i + 1, key);
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool nothingFollows) {
  if (bytes.empty()) return Incomplete();
  auto at = [&](size_t index) { return static_cast<uint8_t>(bytes[index]); };
  if (at(0) != esc) return Complete(1, KeyOfByte(at(0)), at(0));
  if (bytes.size() == 1) return nothingFollows ? Complete(1, {vkEsc, 0}, esc) : Incomplete();
  uint8_t second = at(1);
  if (second == '[' || second == 'O') return DecodeSequence(bytes, 1, nothingFollows);
  if (second == esc) {
    // ESC ESC [ ... is Alt with the key of the sequence; otherwise the first
    // ESC is the Esc key by itself.
    if (bytes.size() == 2) return nothingFollows ? Complete(1, {vkEsc, 0}, esc) : Incomplete();
    if (at(2) != '[' && at(2) != 'O') return Complete(1, {vkEsc, 0}, esc);
    DecodedKey inner = DecodeSequence(bytes, 2, false);
    if (!inner.complete) return nothingFollows ? Complete(1, {vkEsc, 0}, esc) : Incomplete();
    if (!inner.hasEvent) return inner;
    Key key{inner.event.virtualKey, inner.event.controlState | leftAltPressed};
    return Complete(inner.length, key);
  }
  // ESC before a key: Alt with that key.
  Key key = KeyOfByte(second);
  key.controlState |= leftAltPressed;
  return Complete(2, key, second);
}

bool TakePendingKey(std::string& pending, bool nothingFollows, uint8_t& result) {
  while (!pending.empty()) {
    DecodedKey key = DecodeKey(pending, nothingFollows);
    if (!key.complete) return false;
    pending.erase(0, key.length);
    if (key.hasEvent && TakeKeyEvent(key.event, result)) return true;
  }
  return false;
}

bool PendingKeyWaiting(std::string_view pending) {
  while (!pending.empty()) {
    DecodedKey key = DecodeKey(pending, true);
    if (key.hasEvent && CountsAsWaitingKey(key.event)) return true;
    pending.remove_prefix(key.length);
  }
  return false;
}

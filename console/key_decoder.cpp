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

// One row of a lookup: what a terminal sends, and the key it stands for.
template <typename From>
struct KeyRow {
  From from;
  Key key;
};

// The key of value in rows; virtual key 0 when none has it.
template <typename From, size_t count>
constexpr Key KeyIn(const KeyRow<From> (&rows)[count], From value) {
  for (const KeyRow<From>& row : rows) {
    if (row.from == value) return row.key;
  }
  return {};
}

constexpr uint32_t ctrl = leftCtrlPressed;
constexpr uint32_t shift = shiftPressed;

// The keys that send a byte by themselves, besides Ctrl+letter, digits and
// letters; the punctuation as on a US keyboard. Bytes from 128 on come from
// keys of the user's own layout, which have no row: they give their character
// only.
constexpr KeyRow<uint8_t> byteKeys[] = {
    {0, {vkSpace, ctrl}}, {8, {8, 0}},         {9, {vkTab, 0}},     {10, {vkEnter, ctrl}},
    {13, {vkEnter, 0}},   {esc, {vkEsc, 0}},   {28, {220, ctrl}},   {29, {221, ctrl}},
    {30, {54, ctrl}},     {31, {189, ctrl}},   {' ', {vkSpace, 0}}, {127, {8, 0}},
    {')', {48, shift}},   {'!', {49, shift}},  {'@', {50, shift}},  {'#', {51, shift}},
    {'$', {52, shift}},   {'%', {53, shift}},  {'^', {54, shift}},  {'&', {55, shift}},
    {'*', {56, shift}},   {'(', {57, shift}},  {'\\', {220, 0}},    {'|', {220, shift}},
    {'/', {191, 0}},      {'?', {191, shift}}, {'-', {189, 0}},     {'_', {189, shift}},
    {'=', {187, 0}},      {'+', {187, shift}}, {'[', {219, 0}},     {'{', {219, shift}},
    {']', {221, 0}},      {'}', {221, shift}}, {';', {186, 0}},     {':', {186, shift}},
    {'\'', {222, 0}},     {'"', {222, shift}}, {',', {188, 0}},     {'<', {188, shift}},
    {'.', {190, 0}},      {'>', {190, shift}}, {'`', {192, 0}},     {'~', {192, shift}},
};

// Final bytes that name a key alone (CSI or SS3).
constexpr KeyRow<char> finalKeys[] = {
    {'A', {vkUp, 0}},   {'B', {vkDown, 0}},   {'C', {vkRight, 0}},   {'D', {vkLeft, 0}},
    {'H', {vkHome, 0}}, {'F', {vkEnd, 0}},    {'E', {vkKeypad5, 0}},  // the keypad's middle key
    {'P', {vkF1, 0}},   {'Q', {vkF1 + 1, 0}}, {'R', {vkF1 + 2, 0}},  {'S', {vkF1 + 3, 0}},
    {'Z', {vkTab, 0}},  // back-tab: Shift+Tab
};

// The numbers of CSI n ~.
constexpr KeyRow<int> numberKeys[] = {
    {1, {vkHome, 0}},    {7, {vkHome, 0}},    {2, {vkInsert, 0}},   {3, {vkDelete, 0}},
    {4, {vkEnd, 0}},     {8, {vkEnd, 0}},     {5, {vkPageUp, 0}},   {6, {vkPageDown, 0}},
    {11, {vkF1, 0}},     {12, {vkF1 + 1, 0}}, {13, {vkF1 + 2, 0}},  {14, {vkF1 + 3, 0}},
    {15, {vkF1 + 4, 0}}, {17, {vkF1 + 5, 0}}, {18, {vkF1 + 6, 0}},  {19, {vkF1 + 7, 0}},
    {20, {vkF1 + 8, 0}}, {21, {vkF1 + 9, 0}}, {23, {vkF1 + 10, 0}}, {24, {vkF1 + 11, 0}},
};

// The keypad keys in application mode (SS3 final).
constexpr KeyRow<char> keypadKeys[] = {
    {'p', {vkKeypad0, 0}},     {'q', {vkKeypad0 + 1, 0}}, {'r', {vkKeypad0 + 2, 0}},
    {'s', {vkKeypad0 + 3, 0}}, {'t', {vkKeypad0 + 4, 0}}, {'u', {vkKeypad0 + 5, 0}},
    {'v', {vkKeypad0 + 6, 0}}, {'w', {vkKeypad0 + 7, 0}}, {'x', {vkKeypad0 + 8, 0}},
    {'y', {vkKeypad0 + 9, 0}}, {'j', {vkMultiply, 0}},    {'k', {vkAdd, 0}},
    {'l', {vkAdd, 0}},         {'m', {vkSubtract, 0}},    {'n', {vkDecimal, 0}},
    {'o', {vkDivide, 0}},      {'M', {vkEnter, 0}},       {'X', {vkEquals, 0}},
};

// The key that sends a byte by itself.
Key KeyOfByte(uint8_t byte) {
  if (Key key = KeyIn(byteKeys, byte); key.virtualKey != 0) return key;
  if (byte < 32) return {static_cast<uint16_t>('A' + byte - 1), ctrl};
  if (byte >= '0' && byte <= '9') return {byte, 0};
  if (byte >= 'a' && byte <= 'z') return {static_cast<uint16_t>(byte - 'a' + 'A'), 0};
  if (byte >= 'A' && byte <= 'Z') return {byte, shift};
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
  return {
      .complete = true, .length = length, .hasEvent = true, .event = EventOf(key, ownCharacter)};
}

DecodedKey Skipped(size_t length) {
  return {.complete = true, .length = length, .hasEvent = false, .event = {}};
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

uint16_t KeyOfFinal(char final) {
  return KeyIn(finalKeys, final).virtualKey;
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
    key.virtualKey = KeyIn(numberKeys, numbers[0]).virtualKey;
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
  if (key.virtualKey == 0) key.virtualKey = KeyIn(keypadKeys, final).virtualKey;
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

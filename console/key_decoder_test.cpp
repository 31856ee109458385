#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_reading.h"

namespace {

// What successive ReadKeyChar calls return while the terminal sends the
// chunks, each after a pause longer than the wait for the rest of a sequence.
std::vector<int> ReadAll(const std::vector<std::string>& chunks) {
  std::vector<int> results;
  std::string pending;
  heldExtendedCode = 0;
  for (const auto& chunk : chunks) {
    pending += chunk;
    uint8_t result = 0;
    // Keys whole so far, then what is left once nothing follows.
    for (bool nothingFollows : {false, true}) {
      while (TakePendingKey(pending, nothingFollows, result)) {
        results.push_back(result);
        if (result == 0) {
          results.push_back(heldExtendedCode);
          heldExtendedCode = 0;
        }
      }
    }
    EXPECT_TRUE(pending.empty());
  }
  return results;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<int> results;
};

const DecodeCase decodeCases[] = {
    // Plain bytes are their own character.
    {"letters and digits", "aZ7", {'a', 'Z', '7'}},
    {"punctuation and space", "!~ /", {'!', '~', ' ', '/'}},
    {"Enter", "\r", {13}},
    {"Ctrl+J as Ctrl+Enter", "\n", {10}},
    {"Tab", "\t", {9}},
    {"Ctrl+C", "\x03", {3}},
    {"DEL is Backspace", "\x7f", {8}},
    {"Ctrl+H is Backspace", "\x08", {8}},
    {"Ctrl+Space", std::string(1, '\0'), {0, 3}},
    {"Ctrl+6", "\x1e", {30}},
    {"a byte of the user's layout", "\xe9", {0xE9}},
    // F1 to F12 in every form.
    {"F1 SS3", "\x1bOP", {0, 59}},
    {"F4 SS3", "\x1bOS", {0, 62}},
    {"F1 CSI 11~", "\x1b[11~", {0, 59}},
    {"F5 CSI 15~", "\x1b[15~", {0, 63}},
    {"F6 CSI 17~", "\x1b[17~", {0, 64}},
    {"F10 CSI 21~", "\x1b[21~", {0, 68}},
    {"F11", "\x1b[23~", {0, 133}},
    {"F12", "\x1b[24~", {0, 134}},
    {"F1 linux console", "\x1b[[A", {0, 59}},
    {"F5 linux console", "\x1b[[E", {0, 63}},
    {"Shift+F1 xterm", "\x1b[1;2P", {0, 84}},
    {"Ctrl+F1 old xterm", "\x1bO5P", {0, 94}},
    {"Alt+F1 xterm", "\x1b[1;3P", {0, 104}},
    {"Alt+F1 as ESC prefix", "\x1b\x1bOP", {0, 104}},
    {"Alt+F5", "\x1b[15;3~", {0, 108}},
    {"Ctrl+F12", "\x1b[24;5~", {0, 138}},
    {"Shift+F12", "\x1b[24;2~", {0, 136}},
    // Cursor and editing keys.
    {"Up CSI", "\x1b[A", {0, 72}},
    {"Up SS3", "\x1bOA", {0, 72}},
    {"Ctrl+Up", "\x1b[1;5A", {0, 141}},
    {"Ctrl+Up SS3", "\x1bO1;5A", {0, 141}},
    {"Alt+Up", "\x1b[1;3A", {0, 152}},
    {"Ctrl+Alt+Shift+Up is Alt+Up", "\x1b[1;8A", {0, 152}},
    {"Shift+Up", "\x1b[1;2A", {0, 72}},
    {"Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {0, 71, 0, 79, 0, 71, 0, 79}},
    {"Home and End as CSI 1~ 4~ 7~ 8~",
     "\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
     {0, 71, 0, 79, 0, 71, 0, 79}},
    {"Insert Delete Page Up Page Down",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {0, 82, 0, 83, 0, 73, 0, 81}},
    {"Ctrl+Page Down", "\x1b[6;5~", {0, 118}},
    {"Ctrl+Delete", "\x1b[3;5~", {0, 147}},
    {"rxvt Shift+Up and Ctrl+Left", "\x1b[a\x1bOd", {0, 72, 0, 115}},
    {"rxvt Ctrl+Insert", "\x1b[2^", {0, 146}},
    {"Shift+Tab", "\x1b[Z", {0, 15}},
    {"keypad middle key", "\x1b[E\x1b[G\x1bOE", {0, 76, 0, 76, 0, 76}},
    {"Ctrl+keypad middle key", "\x1b[1;5E", {0, 143}},
    // Keypad in application mode.
    {"keypad digits", "\x1bOp\x1bOy", {'0', '9'}},
    {"keypad operators", "\x1bOj\x1bOk\x1bOm\x1bOn\x1bOo", {'*', '+', '-', '.', '/'}},
    {"keypad Enter", "\x1bOM", {13}},
    {"Ctrl+keypad *", "\x1bO5j", {0, 150}},
    // ESC before a key is Alt.
    {"Alt+A",
     "\x1b"
     "a",
     {0, 30}},
    {"Alt+Shift+A",
     "\x1b"
     "A",
     {0, 30}},
    {"Alt+1",
     "\x1b"
     "1",
     {0, 120}},
    {"Alt+Backspace", "\x1b\x7f", {0, 14}},
    {"Alt+Enter", "\x1b\r", {0, 166}},
    {"Alt+Space", "\x1b ", {32}},
    {"Alt+Ctrl+A", "\x1b\x01", {0, 30}},
    // xterm's other-keys forms.
    {"Ctrl+Tab", "\x1b[27;5;9~", {0, 148}},
    {"Ctrl+A as CSI u", "\x1b[97;5u", {1}},
    {"Ctrl+1 gives nothing",
     "\x1b[27;5;49~"
     "x",
     {'x'}},
    // Unknown and malformed sequences are skipped whole.
    {"F13",
     "\x1b[25~"
     "x",
     {'x'}},
    {"bracketed paste mark",
     "\x1b[200~"
     "x",
     {'x'}},
    {"private parameters",
     "\x1b[?1;2c"
     "x",
     {'x'}},
    {"intermediate byte",
     "\x1b[1 q"
     "x",
     {'x'}},
    {"bad modifier",
     "\x1b[1;9A\x1b[1;0A"
     "x",
     {'x'}},
    {"too many parameters",
     "\x1b[1;5;5A"
     "x",
     {'x'}},
    {"unknown SS3",
     "\x1bOz"
     "x",
     {'x'}},
    {"unknown linux console",
     "\x1b[[Z"
     "x",
     {'x'}},
    {"sequence cut by a control byte", "\x1b[1;5\r", {13}},
    {"sequence cut by ESC", "\x1b[1;\x1b[A", {0, 72}},
    {"endless parameters",
     "\x1b[" + std::string(40, '1') +
         "A"
         "x",
     {'x'}},
};

TEST(DecodeKey, GivesWhatTheKeyTableGives) {
  for (const auto& c : decodeCases) {
    EXPECT_EQ(ReadAll({c.bytes}), c.results) << c.name;
  }
}

TEST(DecodeKey, LoneEscIsEscOnceNothingFollows) {
  EXPECT_EQ(ReadAll({"\x1b"}), (std::vector<int>{27}));
  EXPECT_EQ(ReadAll({"\x1b", "\x1b"}), (std::vector<int>{27, 27}));
  // Two presses read together are still two Esc keys, and Esc before a
  // sequence is Esc and then that key.
  EXPECT_EQ(ReadAll({"\x1b\x1b"}), (std::vector<int>{27, 27}));
  EXPECT_EQ(ReadAll({"\x1b", "\x1bOP"}), (std::vector<int>{27, 0, 59}));
  // ESC [ and ESC O with nothing after them are Alt+[ and Alt+O.
  EXPECT_EQ(ReadAll({"\x1b["}), (std::vector<int>{0, 26}));
  EXPECT_EQ(ReadAll({"\x1bO"}), (std::vector<int>{0, 24}));
  // A sequence still cut off when nothing follows is dropped.
  EXPECT_EQ(ReadAll({"\x1b[1;5", "x"}), (std::vector<int>{'x'}));
}

TEST(DecodeKey, TellsIncompleteFromComplete) {
  for (std::string start : {"\x1b", "\x1b[", "\x1bO", "\x1b[1", "\x1b[1;5", "\x1b[[", "\x1b\x1b",
                            "\x1b\x1b[", "\x1b\x1bO1"}) {
    EXPECT_FALSE(DecodeKey(start, false).complete) << start.substr(1);
    EXPECT_TRUE(DecodeKey(start, true).complete) << start.substr(1);
  }
  DecodedKey up = DecodeKey(
      "\x1b[A"
      "b",
      false);
  EXPECT_TRUE(up.complete);
  EXPECT_EQ(up.length, 3u);
  EXPECT_TRUE(DecodeKey("", true).length == 0 && !DecodeKey("", true).complete);
}

TEST(DecodeKey, PlainKeysCountAsWaiting) {
  // Letters, digits, punctuation, Esc, control characters and sequences all
  // have a row, so they count; a byte of the user's own layout does not.
  for (std::string key : {"a", "Q", "5", "?", "\x03", "\r", "\x1b", "\x1bOP", "\x1b[1;5A"}) {
    EXPECT_TRUE(PendingKeyWaiting(key)) << key;
  }
  EXPECT_FALSE(PendingKeyWaiting(""));
  EXPECT_FALSE(PendingKeyWaiting("\xe9"));
  EXPECT_FALSE(PendingKeyWaiting("\x1b[25~\x1b[1;5"));
  EXPECT_TRUE(
      PendingKeyWaiting("\x1b[25~"
                        "a"));
}

TEST(TakePendingKey, LeavesTheRestPending) {
  std::string pending =
      "\x1b[A"
      "b\x1b[1";
  uint8_t result = 1;
  heldExtendedCode = 0;
  ASSERT_TRUE(TakePendingKey(pending, false, result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(heldExtendedCode, 72);
  EXPECT_EQ(pending, "b\x1b[1");
  ASSERT_TRUE(TakePendingKey(pending, false, result));
  EXPECT_EQ(result, 'b');
  EXPECT_FALSE(TakePendingKey(pending, false, result));
  EXPECT_EQ(pending, "\x1b[1");
  heldExtendedCode = 0;
}

}  // namespace

#include "console/key_reading.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

KeyEvent Key(uint16_t virtualKey, uint8_t character, uint32_t controlState = 0) {
  KeyEvent event;
  event.virtualKey = virtualKey;
  event.character = character;
  event.controlState = controlState;
  return event;
}

// What successive ReadKeyChar calls return for the events, the pending code
// included.
std::vector<int> Results(const std::vector<KeyEvent>& events) {
  std::vector<int> results;
  heldExtendedCode = 0;
  for (const auto& event : events) {
    uint8_t result = 0;
    if (!TakeKeyEvent(event, result)) continue;
    results.push_back(result);
    if (result == 0) {
      results.push_back(heldExtendedCode);
      heldExtendedCode = 0;
    }
  }
  return results;
}

TEST(TakeKeyEvent, ExtendedCodesComeAsZeroThenTheCode) {
  EXPECT_EQ(Results({Key(112, 0)}), (std::vector<int>{0, 59}));
  EXPECT_EQ(Results({Key(112, 0, leftAltPressed)}), (std::vector<int>{0, 104}));
  EXPECT_EQ(Results({Key(38, 0, rightCtrlPressed)}), (std::vector<int>{0, 141}));
}

TEST(TakeKeyEvent, CharacterWinsOverTheTable) {
  // Ctrl+C arrives as its character; a key without a row still gives its character.
  EXPECT_EQ(Results({Key(67, 3, leftCtrlPressed), Key(0, 0xE9)}), (std::vector<int>{3, 0xE9}));
}

TEST(TakeKeyEvent, SkipsWhatGivesNothing) {
  KeyEvent keyUp = Key(65, 'a');
  keyUp.keyDown = false;
  KeyEvent mouse = Key(65, 'a');
  mouse.isKeyEvent = false;
  // Key-up, non-key, Shift alone, Ctrl+1 (no code), Ctrl+6 with character 0
  // (code 30 is a character, not an extended code); then F2.
  EXPECT_EQ(Results({keyUp, mouse, Key(16, 0, shiftPressed), Key(49, 0, leftCtrlPressed),
                     Key(54, 0, leftCtrlPressed), Key(113, 0)}),
            (std::vector<int>{0, 60}));
}

TEST(CountsAsWaitingKey, CountsKeysWithACode) {
  KeyEvent keyUp = Key(65, 'a');
  keyUp.keyDown = false;
  KeyEvent notKey = Key(65, 'a');
  notKey.isKeyEvent = false;
  EXPECT_TRUE(CountsAsWaitingKey(Key(112, 0)));
  EXPECT_TRUE(CountsAsWaitingKey(Key(27, 27)));
  EXPECT_TRUE(CountsAsWaitingKey(Key(54, 0, leftCtrlPressed)));   // code 30
  EXPECT_FALSE(CountsAsWaitingKey(Key(49, 0, leftCtrlPressed)));  // Ctrl+1
  EXPECT_FALSE(CountsAsWaitingKey(Key(16, 0, shiftPressed)));
  EXPECT_FALSE(CountsAsWaitingKey(Key(17, 0, leftCtrlPressed)));
  EXPECT_FALSE(CountsAsWaitingKey(Key(18, 0, leftAltPressed)));
  EXPECT_FALSE(CountsAsWaitingKey(Key(0, 0xE9)));  // a character, but no row
  EXPECT_FALSE(CountsAsWaitingKey(keyUp));
  EXPECT_FALSE(CountsAsWaitingKey(notKey));
}

}  // namespace

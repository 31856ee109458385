/*
 * Tests TakeTypedLineStart with a table of typed bytes and with one case on the shared
 * heldExtendedCode. Each row starts with an empty line and echo, then compares the return value,
 * both texts and what is left in pending.
 */
#include "console/typed_line.h"

#include <gtest/gtest.h>

#include "console/key_reading.h"

namespace {

struct TypedCase {
  const char* name;
  std::string typed;
  bool ended;
  std::string line;
  std::string echo;
  std::string left;  // what stays for the line mode to read
};

// The DEL row passes only if TakePendingKey hands 0x7F over as '\b', since TakeTypedLineStart
// itself drops a key of 127.
const TypedCase typedCases[] = {
    {"characters without Enter", "abc", false, "abc", "abc", ""},
    {"Enter ends the line, the rest stays", "ab\rnext\r", true, "ab", "ab\n", "next\r"},
    {"LF ends it too", "ab\nc", true, "ab", "ab\n", "c"},
    {"Backspace takes one back", "ab\bc\r", true, "ac", "ab\b \bc\n", ""},
    {"DEL is Backspace", "x\x7fy", false, "y", "x\b \by", ""},
    {"Backspace on nothing shows nothing", "\b\bz", false, "z", "z", ""},
    {"Tab is kept, other control keys dropped", "a\tb\x01\x03", false, "a\tb", "a\tb", ""},
    {"cursor and function keys are dropped", "a\x1b[A\x1bOPb", false, "ab", "ab", ""},
    {"a byte of the user's layout is kept", "\xe9", false, "\xe9", "\xe9", ""},
    {"Enter alone", "\r", true, "", "\n", ""},
};

TEST(TakeTypedLineStart, KeepsCharactersTakesBackspaceEndsAtEnter) {
  for (const TypedCase& c : typedCases) {
    std::string pending = c.typed;
    std::string line;
    std::string echo;
    EXPECT_EQ(TakeTypedLineStart(pending, line, echo), c.ended) << c.name;
    EXPECT_EQ(line, c.line) << c.name;
    EXPECT_EQ(echo, c.echo) << c.name;
    EXPECT_EQ(pending, c.left) << c.name;
  }
}

TEST(TakeTypedLineStart, LeavesAHeldExtendedCodeAsItWas) {
  // A code already held before the call must outlast the F5 that the call takes and drops.
  heldExtendedCode = 59;
  std::string pending = "\x1b[15~x";  // F5, then x
  std::string line;
  std::string echo;
  EXPECT_FALSE(TakeTypedLineStart(pending, line, echo));
  EXPECT_EQ(line, "x");
  EXPECT_EQ(heldExtendedCode, 59);
  // The variable is shared by the whole process, so it is cleared for the tests that run after
  // this one.
  heldExtendedCode = 0;
}

}  // namespace

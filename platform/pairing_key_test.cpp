#include "platform/pairing_key.h"

#include <gtest/gtest.h>

namespace {

TEST(PairingKey, UpperCasesEveryLetterOfUnicodeOneForOne) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"\\sub\\abz.Txt", "\\SUB\\ABZ.TXT"},
      {"\\\xc3\xa4rger.txt", "\\\xc3\x84RGER.TXT"},                  // ä
      {"\\\xc3\x84rger.txt", "\\\xc3\x84RGER.TXT"},                  // Ä stays
      {"\\\xd0\xb0\xd0\xb1\xd0\xb2", "\\\xd0\x90\xd0\x91\xd0\x92"},  // абв
      {"\\\xce\xb1\xcf\x89", "\\\xce\x91\xce\xa9"},                  // αω
      {"\\\xc3\xbf", "\\\xc5\xb8"},                                  // ÿ to Ÿ, another length
      {"\\stra\xc3\x9f"
       "e",
       "\\STRA\xc3\x9f"
       "E"},                                                         // ß has no single upper case
      {"\\\xe6\x97\xa5\xe6\x9c\xac", "\\\xe6\x97\xa5\xe6\x9c\xac"},  // 日本: no case
      {"\\@[`{~", "\\@[`{~"},
  };
  for (const auto& c : cases) EXPECT_EQ(PairingKey(c.name), c.key) << c.name;
}

TEST(PairingKey, KeepsBytesThatAreNoUtf8) {
  EXPECT_EQ(PairingKey("\\\xe4rger\xff.txt"), "\\\xe4RGER\xff.TXT");
  // A sequence cut short by the end of the name.
  EXPECT_EQ(PairingKey("\\a\xc3"), "\\A\xc3");
}

}  // namespace

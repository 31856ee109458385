#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16, ConvertsEveryPlaneBothWays) {
  const struct {
    std::string narrow;
    std::u16string wide;
  } cases[] = {
      {"", u""},
      {"a.txt", u"a.txt"},
      {"\xc3\x84rger", u"\u00c4rger"},
      {"\xd0\xb0\xd0\xb1\xd0\xb2", u"\u0430\u0431\u0432"},
      {"\xe6\x97\xa5\xef\xbc\x8a", u"\u65e5\uff0a"},  // 日＊: the wide asterisk stays itself
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      // A lone surrogate, which a Windows name may hold, comes back unchanged.
      {"x\xed\xa0\x80y", std::u16string{u'x', char16_t{0xD800}, u'y'}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16FromUtf8(c.narrow), c.wide) << c.narrow;
    EXPECT_EQ(Utf8FromUtf16(c.wide), c.narrow) << c.narrow;
  }
}

TEST(Utf16, BytesThatAreNoUtf8BecomeReplacementCharacters) {
  const char* cases[] = {
      "\xff",              // no lead byte
      "\x80",              // a continuation alone
      "\xc3",              // cut short
      "\xc0\xaf",          // overlong '/'
      "\xe0\x80\xaf",      // overlong '/'
      "\xf4\x90\x80\x80",  // past U+10FFFF
  };
  for (const char* bytes : cases) {
    std::u16string wide = Utf16FromUtf8(bytes);
    ASSERT_FALSE(wide.empty()) << bytes;
    EXPECT_EQ(wide[0], u'\uFFFD') << bytes;
    EXPECT_EQ(wide.find(u'/'), std::u16string::npos) << bytes;
  }
}

}  // namespace

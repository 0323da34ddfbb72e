/*
 * Checks the two converters that turn simplified Chinese text into traditional and back. Each one
 * fills a caller's buffer and returns a length. The cases cover a phrase that changes how one
 * character maps, the length reported when the buffer is too small, and -1 for broken or invalid
 * arguments.
 */
#include "suite/libs/ravidoreva/Ravidoreva.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using TConvertFn = int (*)(const char*, char*, int);

TEST(Ravidoreva, ConvertsBothWaysWithPhrases) {
  struct Case {
    TConvertFn Fn;
    const char* Source;
    const char* Expected;
  };
  const Case Cases[] = {
      {GBtoBIG5, "销退单抛转", "銷退單拋轉"},
      {BIG5toGB, "銷退單拋轉", "销退单抛转"},
      {GBtoBIG5, "头发", "頭髮"},  // a phrase: 发 is 髮 here, 發 elsewhere
      {GBtoBIG5, "发送", "發送"},
      {GBtoBIG5, "Sales return 01", "Sales return 01"},
      {BIG5toGB, "", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Source);
    char Target[64];
    const int Length = C.Fn(C.Source, Target, sizeof Target);
    // The returned length counts bytes without the terminator, as strlen does.
    ASSERT_EQ(Length, static_cast<int>(std::strlen(C.Expected)));
    EXPECT_STREQ(Target, C.Expected);
  }
}

// The caller learns the length it needs; nothing is written past its buffer.
TEST(Ravidoreva, ABufferTooSmallIsLeftAloneAndTheLengthGiven) {
  char Target[8];
  std::memset(Target, 'x', sizeof Target);
  EXPECT_EQ(GBtoBIG5("销退单抛转", Target, 8), 15);
  EXPECT_EQ(std::string(Target, 8), "xxxxxxxx");
  EXPECT_EQ(GBtoBIG5("销退单抛转", nullptr, 0), 15);
  char Exact[16];
  // The answer is 15 bytes, so 16 holds it with its terminator, while 8 is refused and left
  // untouched.
  EXPECT_EQ(GBtoBIG5("销退单抛转", Exact, 16), 15);
  EXPECT_STREQ(Exact, "銷退單拋轉");
}

TEST(Ravidoreva, InvalidInputGivesMinusOne) {
  char Target[16];
  const char* const Broken[] = {"\xB2\xE9\xD1\xAF", "\xE9\x94", "\xC0\x80", "\xED\xA0\x80", "ok\xFF"};
  for (const char* Source : Broken) EXPECT_EQ(GBtoBIG5(Source, Target, sizeof Target), -1) << Source;
  EXPECT_EQ(BIG5toGB(nullptr, Target, sizeof Target), -1);
  EXPECT_EQ(BIG5toGB("a", nullptr, 4), -1);
  EXPECT_EQ(BIG5toGB("a", Target, -1), -1);
}

}  // namespace

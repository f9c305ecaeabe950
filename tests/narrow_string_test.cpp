// The string boundary helpers of the A and U entry points.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "base/zrfException.h"
#include "text/zrfNarrowString.h"
#include "base/zrfNoThrow.h"
#include "support/scoped_ctype_test_support.h"
#include "zarf_errors.h"

namespace {

int32_t codeOf(void (*fn)()) { return zrfCallNoThrow(fn); }

// Hands a string out and takes it back, freeing the caller's copy.
std::string handedOut(void (*handOut)(const std::string&, char**), const std::string& utf8) {
  char* out = nullptr;
  handOut(utf8, &out);
  EXPECT_NE(out, nullptr);
  std::string result = out != nullptr ? out : "";
  std::free(out);
  return result;
}

}  // namespace

TEST(NarrowInTest, NullStaysNullAndTextBecomesUtf8) {
  EXPECT_EQ(zrfNarrowIn(nullptr).get(), nullptr);
  EXPECT_STREQ(zrfNarrowIn("").get(), "");
  {
    ScopedCType c("C");
    ASSERT_TRUE(c.ok());
    EXPECT_STREQ(zrfNarrowIn("/tmp/caf\xE9.zarf").get(), "/tmp/caf?.zarf");
  }
  ScopedCType utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale on this host";
  EXPECT_STREQ(zrfNarrowIn("/tmp/caf\xC3\xA9.zarf").get(), "/tmp/caf\xC3\xA9.zarf");
  EXPECT_STREQ(zrfNarrowIn("\xFF").get(), "?");
}

TEST(HandOutTest, NarrowFollowsTheLocaleAndUtf8IsCopied) {
  {
    ScopedCType c("C");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(handedOut(&zrfHandOutNarrow, "caf\xC3\xA9"), "caf?");
  }
  EXPECT_EQ(handedOut(&zrfHandOutUtf8, "caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(handedOut(&zrfHandOutNarrow, ""), "");
  ScopedCType utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale on this host";
  EXPECT_EQ(handedOut(&zrfHandOutNarrow, "caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(HandOutTest, FailuresReachTheTwinsWithTheirCodes) {
  EXPECT_EQ(codeOf([] { zrfHandOutNarrow("x", nullptr); }), ZRF_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(codeOf([] { zrfHandOutUtf8("x", nullptr); }), ZRF_ERR_INVALID_ARGUMENT);
  // Malformed UTF-8 is not a zrfException; a twin reports it as generic,
  // and the caller's pointer is left alone.
  static char* out = nullptr;
  EXPECT_EQ(codeOf([] { zrfHandOutNarrow("\xC0\x80", &out); }), ZRF_ERR_GENERIC);
  EXPECT_EQ(out, nullptr);
}

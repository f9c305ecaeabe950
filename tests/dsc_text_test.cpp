// Text conversion between UTF-8, wide strings and narrow character sets.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/zrfException.h"
#include "dsc/Exception.h"
#include "dsc/LocaleToUtf8.h"
#include "dsc/NarrowToWide.h"
#include "dsc/SafeInteger.h"
#include "dsc/Utf8ToLocale.h"
#include "dsc/Utf8ToWide.h"
#include "dsc/WideToNarrow.h"
#include "dsc/WideToUtf8.h"
#include "support/scoped_ctype_test_support.h"
#include "zarf_errors.h"

using namespace kx::dsc;
namespace ex = kx::dsc::exception;

namespace {

using Units = std::vector<uint32_t>;
using Bytes = std::vector<uint8_t>;

// The first n units of a wide result, checking that its terminator follows.
Units unitsOf(const std::unique_ptr<wchar_t[]>& wide, size_t n) {
  Units units;
  for (size_t i = 0; i < n; ++i) units.push_back(static_cast<uint32_t>(wide[i]));
  // Reads one unit past the n returned, so the buffer must hold at least n + 1 units. Zeros among
  // the first n are kept as ordinary units.
  EXPECT_EQ(wide[n], 0) << "terminator missing after " << n << " units";
  return units;
}

// Stops at the first zero unit, so a zero inside the text would cut the result short. Tests that
// expect one, or that must pin the exact length, call unitsOf with a count instead.
Units wideUnits(const std::unique_ptr<wchar_t[]>& wide) {
  size_t n = 0;
  while (wide[n] != 0) ++n;
  return unitsOf(wide, n);
}

// Views the text as unsigned bytes, so that 0xC3 compares equal to 0xC3 where plain char is
// signed. The terminator is left out.
Bytes bytesOf(const std::unique_ptr<char[]>& text) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.get());
  return Bytes(p, p + std::strlen(text.get()));
}

// Values such as 0x80000000 may turn negative in wchar_t, but on Linux its 32 bits keep the
// pattern. The added zero makes data() a valid string even for empty input.
std::vector<wchar_t> wideInput(const Units& units) {
  std::vector<wchar_t> w;
  for (uint32_t u : units) w.push_back(static_cast<wchar_t>(u));
  w.push_back(0);
  return w;
}

// Bytes carries no terminator, so the converter has to go by the length alone. The result ends at
// the first zero unit.
Units decode(const Bytes& bytes) {
  return wideUnits(Utf8ToWide(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Expands to a declaration and an if, so it belongs directly in a test body: the guard has to live
// until the end of that scope, and GTEST_SKIP returns from the function it stands in.
#define REQUIRE_UTF8_LOCALE(guard)                                  \
  ScopedCType guard("C.UTF-8");                                     \
  if (!guard.ok()) GTEST_SKIP() << "no C.UTF-8 locale on this host"

// A string of `length` non-zero bytes followed by its terminator, built from
// a few repeated mappings of one buffer so that gigabytes cost little memory.
class HugeString {
 public:
  // Rounds length + 1 up to whole chunks and aligns the string to the end of the area. For length
  // 5 the area is 1048576 bytes, the text starts at offset 1048570 and its zero is the last byte,
  // at 1048575. If a step fails, text_ stays null.
  explicit HugeString(uint64_t length) {
    total_ = ((length + 1 + kChunk - 1) / kChunk) * kChunk;
    // Reserves one contiguous address range first, so that the MAP_FIXED mappings below replace
    // only pages this object owns.
    void* area = mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) return;
    base_ = static_cast<char*>(area);

    // Two files are enough: one full of 'a' that is mapped again and again, and one whose final
    // byte is the zero.
    const int fill = chunkFile(false);
    const int last = chunkFile(true);
    const uint64_t chunks = total_ / kChunk;
    bool mapped = fill >= 0 && last >= 0;
    for (uint64_t i = 0; mapped && i < chunks; ++i) {
      void* at = base_ + i * kChunk;
      // Shared mappings of one file use the same memory, so 4096 chunks cost about 2 MiB of file
      // data, not 4 GiB. The loop stops at the first mapping that fails.
      mapped = mmap(at, kChunk, PROT_READ, MAP_SHARED | MAP_FIXED, i + 1 == chunks ? last : fill, 0) == at;
    }
    // A mapping keeps its file alive, so the descriptors can be closed whether or not the mapping
    // succeeded.
    if (fill >= 0) close(fill);
    if (last >= 0) close(last);
    // The last chunk's zero sits at its end; place the string so that the
    // zero lands right after `length` bytes.
    if (mapped) text_ = base_ + (total_ - 1 - length);
  }
  // Unmaps the whole range in one call, which also covers a constructor that stopped halfway
  // through its chunks.
  ~HugeString() {
    if (base_ != nullptr) munmap(base_, total_);
  }
  // Null when the string could not be built; check it before use. The pointer is valid only as
  // long as this object.
  const char* text() const { return text_; }

 private:
  // Must stay a multiple of the page size, because MAP_FIXED needs every chunk to start on a page
  // boundary.
  static constexpr uint64_t kChunk = 1 << 20;

  // Returns a descriptor the caller must close, or -1. The file must be a full chunk long, since
  // touching mapped pages beyond a file's end raises SIGBUS; a short write therefore counts as
  // failure.
  static int chunkFile(bool endsInZero) {
    const int fd = memfd_create("huge-string", 0);
    if (fd < 0) return -1;
    std::string bytes(kChunk, 'a');
    if (endsInZero) bytes.back() = '\0';
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      close(fd);
      return -1;
    }
    return fd;
  }

  char* base_ = nullptr;
  uint64_t total_ = 0;
  const char* text_ = nullptr;
};

}  // namespace

TEST(DscExceptionTest, EachClassHasItsTextAndStatus) {
  struct Case {
    // A reference keeps the derived object whole, where a copy would slice it to the base. The
    // exceptions are named variables so that they outlive the table.
    const ex::Exception& e;
    const char* what;
    int32_t status;
  };
  const ex::Exception base(1, "f");
  const ex::InvalidSequence invalid(1, "f");
  const ex::BufferOverflow overflow(1, "f");
  const ex::OutOfRange range(1, "f");
  const ex::InvalidLocale locale(1, "f");
  const Case cases[] = {
      {base, "unspecified exception", -1},
      {invalid, "Invalid UTF8 encoding sequence", -1967362000},
      {overflow, "Buffer overflowed", -1967362025},
      {range, "Out of range", -1967362041},
      {locale, "Invalid locale", -1967362012},
  };
  for (const Case& c : cases) {
    // Going through std::exception shows that a general handler also gets the specific text.
    const std::exception& asStd = c.e;
    EXPECT_STREQ(asStd.what(), c.what);
    EXPECT_EQ(c.e.status(), c.status) << c.what;
  }
}

// The two products sit on either side of the limit: 0x3FFFFFFFFFFFFFFF * 4 is 2^64 - 4 and fits,
// while 0x4000000000000000 * 4 is exactly 2^64 and does not. A zero factor must give 0 even beside
// the largest value.
TEST(SafeIntegerTest, RaisesOutOfRangeExactlyAtOverflow) {
  const uint64_t max = UINT64_MAX;
  EXPECT_EQ(SafeIncrement(max - 1), max);
  EXPECT_THROW(SafeIncrement(max), ex::OutOfRange);
  EXPECT_EQ(SafeMultiply(0x3FFFFFFFFFFFFFFFull, 4), 0xFFFFFFFFFFFFFFFCull);
  EXPECT_THROW(SafeMultiply(0x4000000000000000ull, 4), ex::OutOfRange);
  EXPECT_EQ(SafeMultiply(max, 0), 0u);
  EXPECT_EQ(SafeMultiply(max, 1), max);
}

TEST(Utf8ToWideTest, NullOrEmptyGivesOnlyTheTerminator) {
  EXPECT_EQ(unitsOf(Utf8ToWide(nullptr, 5), 0), Units{});
  EXPECT_EQ(unitsOf(Utf8ToWide("abc", 0), 0), Units{});
}

// Counts the units explicitly, because wideUnits would stop after 'c' and hide the fourth.
TEST(Utf8ToWideTest, ZeroByteInsideTheLengthIsAnOrdinaryUnit) {
  EXPECT_EQ(unitsOf(Utf8ToWide("abc\0", 4), 4), (Units{0x61, 0x62, 0x63, 0}));
}

// Mostly the smallest and largest value of each length. For example, C2 80 carries the bits 2 and
// 0, and (2 << 6) | 0 is 0x80, the first value that needs two bytes. Five and six byte forms reach
// up to 0x7FFFFFFF.
TEST(Utf8ToWideTest, DecodesEveryFormToItsValue) {
  struct Case {
    Bytes in;
    Units out;
  };
  const Case cases[] = {
      {{0x7F}, {0x7F}},
      {{0xC2, 0x80}, {0x80}},
      {{0xDF, 0xBF}, {0x7FF}},
      {{0xE0, 0xA0, 0x80}, {0x800}},
      {{0xED, 0xA0, 0x80}, {0xD800}},  // surrogates are accepted
      {{0xEF, 0xBF, 0xBF}, {0xFFFF}},
      {{0xF0, 0x90, 0x80, 0x80}, {0x10000}},
      {{0xF4, 0x90, 0x80, 0x80}, {0x110000}},  // beyond Unicode, still accepted
      {{0xF7, 0xBF, 0xBF, 0xBF}, {0x1FFFFF}},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, {0x200000}},
      {{0xFB, 0xBF, 0xBF, 0xBF, 0xBF}, {0x3FFFFFF}},
      {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, {0x4000000}},
      {{0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}, {0x7FFFFFFF}},
      {{'a', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80, 'z'}, {'a', 0xE9, 0x20AC, 0x1F600, 'z'}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.in), c.out) << "first byte " << int(c.in[0]);
}

// An over-long form spells a value that fits in fewer bytes: E0 9F BF decodes to (0x1F << 6) |
// 0x3F = 0x7FF, which DF BF already covers.
TEST(Utf8ToWideTest, RejectsMalformedOverlongAndTruncatedSequences) {
  const Bytes cases[] = {
      {0x80},                                // stray continuation byte
      {'a', 0xBF, 'b'},                      // stray continuation byte inside text
      {0xC0, 0x80},                          // over-long NUL
      {0xC1, 0xBF},                          // over-long 2-byte
      {0xE0, 0x80, 0x80},                    // over-long 3-byte
      {0xE0, 0x9F, 0xBF},                    // over-long 3-byte, upper edge
      {0xF0, 0x8F, 0xBF, 0xBF},              // over-long 4-byte
      {0xF8, 0x87, 0xBF, 0xBF, 0xBF},        // over-long 5-byte
      {0xFC, 0x83, 0xBF, 0xBF, 0xBF, 0xBF},  // over-long 6-byte
      {0xFE},
      {0xFF},
      {0xFE, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
      {'a', 0xC3},                           // lead byte as the last byte
      {0xE2, 0x82},                          // 3-byte form cut short
      {0xF8, 0x88, 0x80, 0x80},              // 5-byte form cut short
      {0xC3, 0x28},                          // continuation byte missing
      {0xFD, 0xBF, 0xBF, 0x3F, 0xBF, 0xBF},  // continuation byte missing late
  };
  for (const Bytes& in : cases) {
    // Only InvalidSequence is caught, so another exception type fails the test. An accepted
    // sequence is recorded and the remaining cases still run.
    try {
      Utf8ToWide(reinterpret_cast<const char*>(in.data()), in.size());
      ADD_FAILURE() << "accepted a sequence starting with " << int(in[0]);
    } catch (const ex::InvalidSequence& e) {
      EXPECT_EQ(e.status(), -1967362000);
    }
  }
}

TEST(Utf8ToWideTest, NeverLooksPastTheGivenLength) {
  // The byte after the limit would complete the sequence; it must not count.
  const char text[] = "\xC3\xA9";
  EXPECT_THROW(Utf8ToWide(text, 1), ex::InvalidSequence);
}

// Values up to 0x7FFFFFFF are encoded, surrogates included. From 0x80000000 on, each unit becomes
// a single '?' and the text around it is kept.
TEST(WideToUtf8Test, EncodesEveryFormAndReplacesWhatCannotBeEncoded) {
  struct Case {
    Units in;
    Bytes out;
  };
  const Case cases[] = {
      {{0x41}, {0x41}},
      {{0x80}, {0xC2, 0x80}},
      {{0x7FF}, {0xDF, 0xBF}},
      {{0x800}, {0xE0, 0xA0, 0x80}},
      {{0xD800}, {0xED, 0xA0, 0x80}},
      {{0xFFFF}, {0xEF, 0xBF, 0xBF}},
      {{0x10000}, {0xF0, 0x90, 0x80, 0x80}},
      {{0x1FFFFF}, {0xF7, 0xBF, 0xBF, 0xBF}},
      {{0x200000}, {0xF8, 0x88, 0x80, 0x80, 0x80}},
      {{0x3FFFFFF}, {0xFB, 0xBF, 0xBF, 0xBF, 0xBF}},
      {{0x4000000}, {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}},
      {{0x7FFFFFFF}, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
      {{0x80000000}, {'?'}},
      {{'a', 0xFFFFFFFF, 0xE9, 0x80000001, 'b'}, {'a', '?', 0xC3, 0xA9, '?', 'b'}},
  };
  for (const Case& c : cases) {
    const std::vector<wchar_t> in = wideInput(c.in);
    EXPECT_EQ(bytesOf(WideToUtf8(in.data())), c.out) << std::hex << c.in[0];
    // A replaced unit cannot be decoded back to its old value, so '?' results are left out of the
    // round trip.
    if (c.out != Bytes{'?'} && c.in.size() == 1) {
      EXPECT_EQ(decode(c.out), c.in) << "round trip of " << std::hex << c.in[0];
    }
  }
}

TEST(WideToUtf8Test, NullOrEmptyGivesAnEmptyString) {
  EXPECT_STREQ(WideToUtf8(nullptr).get(), "");
  EXPECT_STREQ(WideToUtf8(L"").get(), "");
}

// The maximum counts input bytes and conversion also ends at a zero byte, whichever comes first;
// zero or a negative maximum gives an empty result. After a bad byte conversion resumes with the
// next one, so C3 28 becomes '?' and '('.
TEST(NarrowToWideTest, ConvertsFromANamedCharacterSet) {
  struct Case {
    const char* text;
    int32_t maximum;
    const char* charset;
    Units out;
  };
  const Case cases[] = {
      {"abcdef", 3, "UTF-8", {'a', 'b', 'c'}},          // cut at the maximum
      {"ab\0cd", 5, "UTF-8", {'a', 'b'}},              // cut at the first zero byte
      {"abc", 0, "UTF-8", {}},
      {"abc", -7, "UTF-8", {}},
      {"\xC3\x28", 3, "UTF-8", {'?', '('}},            // rejected byte becomes "?"
      {"a\xC3", 3, "UTF-8", {'a', '?'}},               // incomplete sequence at the end
      {"\xC3\xA9\xE2\x82\xAC", 6, "UTF-8", {0xE9, 0x20AC}},
      {"\xE9t\xE9", 4, "ISO-8859-1", {0xE9, 't', 0xE9}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wideUnits(NarrowToWide(c.text, c.maximum, c.charset)), c.out) << c.text;
  }
  EXPECT_EQ(unitsOf(NarrowToWide(nullptr, 10, "UTF-8"), 0), Units{});
}

// A character the target set lacks becomes one '?'. ISO-8859-1 has 0xE9 but not 0x20AC, so only
// the second is replaced.
TEST(WideToNarrowTest, ConvertsToANamedCharacterSet) {
  struct Case {
    Units in;
    const char* charset;
    Bytes out;
  };
  const Case cases[] = {
      {{0xE9}, "UTF-8", {0xC3, 0xA9}},
      {{0x1F600}, "UTF-8", {0xF0, 0x9F, 0x98, 0x80}},
      {{'a', 0xE9, 'b'}, "ASCII", {'a', '?', 'b'}},
      {{0xE9, 0x20AC, 'x'}, "ISO-8859-1", {0xE9, '?', 'x'}},
      {{}, "UTF-8", {}},
  };
  for (const Case& c : cases) {
    const std::vector<wchar_t> in = wideInput(c.in);
    EXPECT_EQ(bytesOf(WideToNarrow(in.data(), c.charset)), c.out);
  }
  EXPECT_STREQ(WideToNarrow(nullptr, "UTF-8").get(), "");
}

TEST(NarrowConversionTest, UnknownCharacterSetRaisesInvalidLocale) {
  EXPECT_THROW(NarrowToWide("abc", 4, "NO-SUCH-CHARSET-42"), ex::InvalidLocale);
  EXPECT_THROW(WideToNarrow(L"abc", "NO-SUCH-CHARSET-42"), ex::InvalidLocale);
  // Empty input needs no conversion, so the name is not even looked at.
  EXPECT_EQ(unitsOf(NarrowToWide("", 4, "NO-SUCH-CHARSET-42"), 0), Units{});
  EXPECT_STREQ(WideToNarrow(L"", "NO-SUCH-CHARSET-42").get(), "");
}

// The inner scope ends the "C" guard before the UTF-8 guard is made. On a host without C.UTF-8 the
// first half has already been checked when the test is skipped.
TEST(NarrowConversionTest, EmptyNameFollowsTheCurrentLocale) {
  {
    ScopedCType c("C");
    ASSERT_TRUE(c.ok());
    EXPECT_STREQ(WideToNarrow(L"\u00e9", "").get(), "?");
    EXPECT_EQ(wideUnits(NarrowToWide("\xE9x", 3, "")), (Units{'?', 'x'}));
  }
  REQUIRE_UTF8_LOCALE(utf8);
  EXPECT_STREQ(WideToNarrow(L"\u00e9", "").get(), "\xC3\xA9");
  EXPECT_EQ(wideUnits(NarrowToWide("\xC3\x28", 3, "")), (Units{'?', '('}));
}

TEST(LocaleCompositionTest, RoundTripsInAUtf8Locale) {
  REQUIRE_UTF8_LOCALE(utf8);
  // The literal is split after \x9F because the following 'e' is a hex digit and would be read as
  // part of the escape. The same goes for "a\xFF" "b" below.
  const char* text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC /'g'/'c'";
  EXPECT_STREQ(Utf8ToLocale(text).get(), text);
  EXPECT_STREQ(LocaleToUtf8(text).get(), text);
  // The two directions treat a bad byte differently: from the locale it becomes '?', while
  // malformed UTF-8 raises InvalidSequence.
  EXPECT_STREQ(LocaleToUtf8("a\xFF" "b").get(), "a?b");
  EXPECT_THROW(Utf8ToLocale("a\xFF" "b"), ex::InvalidSequence);
  EXPECT_STREQ(Utf8ToLocale(nullptr).get(), "");
  EXPECT_STREQ(LocaleToUtf8(nullptr).get(), "");
}

// The two bytes of the UTF-8 character give one '?', so replacement counts characters, not bytes.
TEST(LocaleCompositionTest, CLocaleReplacesNonAscii) {
  ScopedCType c("C");
  ASSERT_TRUE(c.ok());
  EXPECT_STREQ(Utf8ToLocale("caf\xC3\xA9").get(), "caf?");
  EXPECT_STREQ(LocaleToUtf8("caf\xE9").get(), "caf?");
}

// With its terminator the first string takes 2^32 bytes, one more than 32 unsigned bits can count;
// the second takes 2^31, one more than a signed 32-bit integer can hold.
TEST(LocaleCompositionTest, OversizedStringsFailWithTooLargeBeforeConverting) {
  struct Case {
    const char* name;
    uint64_t length;  // the shortest length that must be refused
    std::unique_ptr<char[]> (*convert)(const char*);
  };
  const Case cases[] = {
      {"Utf8ToLocale", 0xFFFFFFFFull, &Utf8ToLocale},
      {"LocaleToUtf8", 0x7FFFFFFFull, &LocaleToUtf8},
  };
  for (const Case& c : cases) {
    const HugeString huge(c.length);
    // Has to precede strlen, which would crash on the null that a failed mapping leaves.
    ASSERT_NE(huge.text(), nullptr) << "could not map a string of " << c.length << " bytes";
    ASSERT_EQ(std::strlen(huge.text()), c.length);
    try {
      c.convert(huge.text());
      ADD_FAILURE() << c.name << " converted an oversized string";
    } catch (const zrfException& e) {
      EXPECT_EQ(e.code, ZRF_ERR_TOO_LARGE) << c.name;
    }
  }
}

/*
 * Checks the table of type codes, the functions that search it, and the addition of seconds to a
 * timestamp. Accepting a type, knowing its size and widening a short code are separate questions,
 * and the cases show codes for which the answers differ. The time cases concentrate on carries, on
 * rounding and on the limits of the range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/zrfException.h"
#include "model/zrfTimeMath.h"
#include "format/zrfTypeTable.h"
#include "support/error_code_test_support.h"
#include "zarf.h"

namespace {

TEST(TypeTable, HoldsTheKnownCodesInOrder) {
  // The comparison is by position, so a code added to the table must be added here at the same
  // place. The order is not purely numeric: 0xFFFFFFFF stands before the two complex codes.
  const zrfDataType expected[] = {0,  1,  2,  3,  4,  5,  6,          7,       8,        9, 10,
                                  11, 25, 26, 27, 32, 33, 68, 79, 0xFFFFFFFF, 0x8000C, 0x10000D};
  ASSERT_EQ(sizeof expected / sizeof expected[0], zrfFullTypeCount);
  for (size_t i = 0; i < zrfFullTypeCount; ++i) EXPECT_EQ(zrfFullTypes[i], expected[i]) << i;
}

TEST(TypeTable, CheckAcceptsOrNamesTheRejection) {
  struct Case {
    zrfDataType type;
    int32_t code;  // 0: accepted
  };
  const Case cases[] = {{0, 0},  {3, 0},  {25, 0}, {32, 0}, {0xFFFFFFFF, 0}, {0x10000D, 0},
                        {11, ZRF_ERR_EXTENDED_FLOAT}, {27, ZRF_ERR_EXTENDED_FLOAT},
                        {12, ZRF_ERR_UNKNOWN_TYPE},   {0x10001, ZRF_ERR_UNKNOWN_TYPE}};
  for (const Case& c : cases) {
    EXPECT_EQ(zrfCheckType(c.type, false), c.code == 0) << c.type;
    // Stays zero when nothing is thrown, so accepted types are checked by the same comparison as
    // rejected ones.
    int32_t raised = 0;
    try {
      zrfCheckType(c.type, true);
    } catch (const zrfException& e) {
      raised = e.code;
    }
    EXPECT_EQ(raised, c.code) << c.type;
  }
}

TEST(TypeTable, SizesIncludeCodesThatCarryTheirSize) {
  EXPECT_EQ(zrfTypeSize(0), 0u);
  // Code 11 is rejected by zrfCheckType but still has a size, which lets a reader step over such a
  // value.
  EXPECT_EQ(zrfTypeSize(11), 10u);
  EXPECT_EQ(zrfTypeSize(32), 4u);
  EXPECT_EQ(zrfTypeSize(68), 16u);
  EXPECT_EQ(zrfTypeSize(0xFFFFFFFF), 0u);  // in the table, not code >> 16
  EXPECT_EQ(zrfTypeSize(0x30007), 3u);
  EXPECT_EQ(CodeOf([] { zrfTypeSize(12); }), ZRF_ERR_UNKNOWN_TYPE);
  // The upper sixteen bits are zero, so the code carries no size. This function does not match
  // lower halves, or the code would be taken for 0xFFFFFFFF.
  EXPECT_EQ(CodeOf([] { zrfTypeSize(0xFFFF); }), ZRF_ERR_UNKNOWN_TYPE);
}

TEST(FullType, SearchesExactThenLowerSixteenBits) {
  struct Case {
    uint32_t code;
    bool found;
    uint32_t full;
  };
  // Code 12 has no exact entry but equals the lower half of 0x8000C. Only the table's codes are
  // cut to sixteen bits, never the input, which is why 0x2000C is not found.
  const Case cases[] = {{12, true, 0x8000C}, {13, true, 0x10000D}, {0xFFFF, true, 0xFFFFFFFF},
                        {68, true, 68},      {0, true, 0},         {14, false, 0},
                        {0x10001, false, 0}, {0x2000C, false, 0}};
  for (const Case& c : cases) {
    uint32_t full = 0xDEAD;
    // Starts as neither 0 nor 1, which shows that the call wrote it in both outcomes.
    zrfBool found = 7;
    EXPECT_EQ(ZrfConvertToFullType_NT(c.code, &full, &found), 0);
    EXPECT_EQ(found, c.found ? 1 : 0) << c.code;
    if (c.found) {
      EXPECT_EQ(full, c.full) << c.code;
    }
  }
  zrfBool found;
  EXPECT_EQ(ZrfConvertToFullType_NT(3, nullptr, &found), ZRF_ERR_INVALID_ARGUMENT);
}

TEST(LengthOfType, ReportsSizeOfAcceptedFullTypes) {
  struct Case {
    uint32_t code;
    bool found;
    uint32_t size;
  };
  // A short code is widened before its size is taken: 12 becomes 0x8000C, which has 8 bytes. Size
  // 0 can be a valid answer, so callers must look at found and not at the size.
  const Case cases[] = {{12, true, 8},         {13, true, 16}, {32, true, 4},  {68, true, 16},
                        {0, true, 0},          {0xFFFFFFFF, true, 0},          {0xFFFF, true, 0},
                        {11, false, 0},        {27, false, 0}, {14, false, 0}, {0x10001, false, 0}};
  for (const Case& c : cases) {
    uint32_t size = 0xDEAD;
    zrfBool found = 7;
    EXPECT_EQ(ZrfGetLengthOfType_NT(c.code, &size, &found), 0) << c.code;
    EXPECT_EQ(found, c.found ? 1 : 0) << c.code;
    // When the type is not accepted, the size output keeps its previous contents.
    EXPECT_EQ(size, c.found ? c.size : 0xDEADu) << c.code;
  }
  uint32_t size;
  zrfBool found;
  EXPECT_EQ(ZrfGetLengthOfType_NT(3, nullptr, &found), ZRF_ERR_INVALID_ARGUMENT);
  EXPECT_EQ(ZrfGetLengthOfType_NT(3, &size, nullptr), ZRF_ERR_INVALID_ARGUMENT);
}

TEST(TimeMath, AddsSecondsTruncatingTowardZeroAndSaturating) {
  // The fraction counts units of 2^-64 second, so this value is half a second.
  constexpr uint64_t kHalf = 0x8000000000000000u;
  constexpr uint64_t kAll = ~uint64_t(0);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    zrfTime t;
    double d;
    zrfTime want;
  };
  // In the first case 10.5 + 1.5 = 12: the two halves overflow the fraction to 0 and carry one
  // into the seconds. The fraction is never negative, so -0.5 is stored as -1 second plus a half.
  // The sign of a NaN decides which end of the range it goes to.
  const Case cases[] = {
      {{kHalf, 10}, 1.5, {0, 12}},
      {{0, 0}, -0.5, {kHalf, -1}},
      {{0, 100}, -100.0, {0, 0}},
      {{5, 0}, 0.0, {5, 0}},
      {{0, 0}, std::ldexp(1.0, -64), {1, 0}},
      {{0, 0}, -std::ldexp(1.0, -64), {kAll, -1}},
      {{0, 0}, std::ldexp(1.0, -66), {0, 0}},    // below one unit: truncated away
      {{0, 0}, -std::ldexp(3.0, -66), {0, 0}},   // truncated toward zero, not down
      {{0, 0}, 3.0e9, {0, 3000000000}},
      {{0, 0}, inf, {kAll, kMax}},
      {{0, 0}, -inf, {0, kMin}},
      {{0, 0}, nan, {kAll, kMax}},
      {{0, 0}, -nan, {0, kMin}},
      {{0, 0}, 1e30, {kAll, kMax}},              // beyond the range: saturated like infinity
      {{0, 0}, -std::ldexp(1.0, 63), {0, kMin}},
      {{0, 0}, std::ldexp(1.0, 62), {0, int64_t(1) << 62}},
  };
  for (const Case& c : cases) {
    const zrfTime r = zrfTimeAddSeconds(c.t, c.d);
    EXPECT_EQ(r.fraction, c.want.fraction) << c.d;
    EXPECT_EQ(r.seconds, c.want.seconds) << c.d;
  }
}

}  // namespace

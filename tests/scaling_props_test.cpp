// The scaling vocabulary: property names, scale type names, reading scale
// parameters back, the scaled flag and the AdvancedAPI marker.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/zrfObj.h"
#include "model/zrfPropString.h"
#include "format/zrfTypeTable.h"
#include "support/error_code_test_support.h"
#include "scaling/zrfAdvancedApiMarker.h"
#include "scaling/zrfScaleParamRead.h"
#include "scaling/zrfScaleProps.h"
#include "scaling/zrfScaleTypes.h"
#include "zarf_errors.h"

namespace {

// Only the address and the type code are passed on, so T must have the layout that the type names.
// A plain literal such as 200 is an int, which is why narrower or wider types are spelled out, as
// in Set<uint8_t>.
template <typename T>
void Set(zrfObj& obj, const std::string& name, zrfDataType type, T value) {
  zrfSetScaleProp(obj, name, type, &value);
}

// Returns a marker text for an absent or differently typed property, so a test can compare against
// "<absent>" and a failure prints what was found.
std::string StringOf(const zrfObj& obj, const std::string& name) {
  const uint64_t pos = obj.FindProp(name);
  if (pos == zrfObj::npos) return "<absent>";
  const auto* s = dynamic_cast<const zrfPropString*>(&obj.PropAt(pos));
  return s != nullptr ? s->Value() : "<not a string>";
}

uint32_t CountOf(const zrfObj& obj) { return zrfScaleCount(obj, true); }

// Items nest by applying the item function to its own result, and a size name goes after the last
// index. The underscore form turns each bracket into an underscore, so "[0]_" becomes "_0__" with
// two underscores at the end.
TEST(ScaleNames, AreBuiltFromTheirPieces) {
  const std::string p = "TEDSPieceWisePolynomial_Coefficients";
  const struct {
    std::string built;
    const char* expected;
  } cases[] = {
      {zrfScalePropName(3, "Linear_Slope"), "KX_Scale[3]_Linear_Slope"},
      // Scale numbers and indexes are printed as signed 32-bit numbers.
      {zrfScalePropName(0xFFFFFFFFu, "Scale_Type"), "KX_Scale[-1]_Scale_Type"},
      {zrfArraySizeName("Polynomial_Coefficients"), "Polynomial_Coefficients_Size"},
      {zrfArrayItemName("Polynomial_Coefficients", 2), "Polynomial_Coefficients[2]"},
      {zrfArraySizeName(zrfArrayItemName(p, 1)), "TEDSPieceWisePolynomial_Coefficients[1]_Size"},
      {zrfArrayItemName(zrfArrayItemName(zrfArrayItemName(p, 1), 0), 1),
       "TEDSPieceWisePolynomial_Coefficients[1][0][1]"},
      {zrfUnderscoreForm("KX_Scale[0]_Polynomial_Coefficients[2]"), "KX_Scale_0__Polynomial_Coefficients_2_"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.built);
}

// A stored name matches when it begins with a known type name, compared with case. "Linear scale
// v2" is therefore linear, while "Lin" is too short and "TEDSLinear" does not begin with "Linear".
TEST(ScaleTypes, StoredNamesAreMatchedByTheirBeginning) {
  const struct {
    const char* stored;
    uint32_t code;
  } cases[] = {
      {"Linear", zrfScaleLinear},
      {"Linear scale v2", zrfScaleLinear},
      {"Lin", zrfScaleUnknown},
      {"linear", zrfScaleUnknown},
      {"", zrfScaleUnknown},
      {"TEDSLinear", zrfScaleTEDSLinear},
      {"PositionEncoding", zrfScalePositionEncoding},
      {"PositionEncoder", zrfScaleUnknown},
      {"AdvancedAPI", zrfScaleAdvancedAPI},
      {"SoftwareQuarterBridgeCompletion", zrfScaleSoftwareQuarterBridgeCompletion},
      {"Dividing", zrfScaleDividing},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, zrfScaleTypeCodeOf(c.stored)) << c.stored;
  // Walks the codes as one unbroken range. The round trip also shows that no type name is taken
  // for another one that begins the same way.
  for (uint32_t code = zrfScaleLinear; code <= zrfScaleDividing; ++code) {
    ASSERT_NE(nullptr, zrfScaleTypeName(code)) << code;
    EXPECT_EQ(code, zrfScaleTypeCodeOf(zrfScaleTypeName(code)));
  }
  // The format-changing scaler has a code but no stored name, so a file cannot ask for it by name.
  EXPECT_EQ(nullptr, zrfScaleTypeName(zrfScaleFormatChanging));
}

// Numbers convert among each other even with loss: 3.9 becomes 3, and 0x100000005 read as 32 bits
// becomes 5. Booleans, strings and timestamps do not take part, and a missing property gives the
// same code as a wrong type.
TEST(ScaleParamRead, NumbersConvertAndOtherTypesAreRefused) {
  enum Kind { U32, I32, U64, F64, BOOL };
  const struct {
    const char* label;
    std::function<void(zrfObj&, const std::string&)> store;
    Kind kind;
    double expected;  // when code is 0
    int32_t code;
  } cases[] = {
      {"double to u32 truncates", [](zrfObj& o, const std::string& n) { Set(o, n, zrfTypeF64, 3.9); }, U32, 3,
       0},
      {"double to i32 truncates toward zero",
       [](zrfObj& o, const std::string& n) { Set(o, n, zrfTypeF64, -3.9); }, I32, -3, 0},
      {"i64 to u32 keeps the low bits",
       [](zrfObj& o, const std::string& n) { Set<int64_t>(o, n, zrfTypeI64, 0x100000005ll); }, U32, 5, 0},
      {"u8 to double", [](zrfObj& o, const std::string& n) { Set<uint8_t>(o, n, zrfTypeU8, 200); }, F64, 200,
       0},
      {"float to double", [](zrfObj& o, const std::string& n) { Set(o, n, zrfTypeF32, 2.5f); }, F64, 2.5, 0},
      {"u32 to u64", [](zrfObj& o, const std::string& n) { Set<uint32_t>(o, n, zrfTypeU32, 7); }, U64, 7, 0},
      {"bool as bool", [](zrfObj& o, const std::string& n) { Set(o, n, zrfTypeBool, true); }, BOOL, 1, 0},
      {"string as number", [](zrfObj& o, const std::string& n) { zrfSetScaleString(o, n, "1"); }, F64, 0,
       ZRF_ERR_NOT_CONVERTIBLE},
      {"bool as number", [](zrfObj& o, const std::string& n) { Set(o, n, zrfTypeBool, true); }, U32, 0,
       ZRF_ERR_NOT_CONVERTIBLE},
      {"number as bool", [](zrfObj& o, const std::string& n) { Set<uint8_t>(o, n, zrfTypeU8, 1); }, BOOL, 0,
       ZRF_ERR_NOT_CONVERTIBLE},
      {"timestamp as number",
       [](zrfObj& o, const std::string& n) {
         Set(o, n, zrfTypeTimestamp, zrfTime{0, 1});
       },
       F64, 0, ZRF_ERR_NOT_CONVERTIBLE},
      {"missing", [](zrfObj&, const std::string&) {}, F64, 0, ZRF_ERR_NOT_CONVERTIBLE},
  };
  for (const auto& c : cases) {
    zrfObj obj("/'g'/'c'");
    // Stored under scale 2 with the full name; the reader below is bound to the same number and is
    // asked for the bare "P".
    c.store(obj, zrfScalePropName(2, "P"));
    const zrfScaleParamRead params(obj, 2);
    // A double can hold the results of all five kinds exactly for the values used here, with true
    // stored as 1, so one comparison serves the whole table.
    double got = 0;
    const int32_t code = CodeOf([&] {
      switch (c.kind) {
        case U32: got = params.U32("P"); break;
        case I32: got = params.I32("P"); break;
        case U64: got = static_cast<double>(params.U64("P")); break;
        case F64: got = params.Double("P"); break;
        case BOOL: got = params.Bool("P"); break;
      }
    });
    EXPECT_EQ(c.code, code) << c.label;
    // After an error got still holds its initial 0, so the value is compared only for reads that
    // succeed.
    if (c.code == 0) {
      EXPECT_EQ(c.expected, got) << c.label;
    }
  }
}

// Lookup tries the object itself before its twin, and on each object accepts both spellings. The
// slope exists only on the twin in underscore form, yet it is found through the view.
TEST(ScaleParamRead, FindsTheUnderscoreFormAndFallsBackToTheTwin) {
  zrfObj twin("/'g'/'c'");
  zrfObj view("/'g'/'c'");
  view.twin = &twin;
  view.created = true;
  Set(twin, "KX_Scale_0__Linear_Slope", zrfTypeF64, 2.0);
  Set(twin, "KX_Scale[0]_Linear_Y_Intercept", zrfTypeF64, 5.0);
  Set(view, "KX_Scale[0]_Linear_Y_Intercept", zrfTypeF64, 6.0);
  // The exact name wins over the underscore form on the same object.
  Set(view, "KX_Scale[1]_X", zrfTypeF64, 1.0);
  Set(view, "KX_Scale_1__X", zrfTypeF64, 2.0);

  EXPECT_EQ(2.0, zrfScaleParamRead(view, 0).Double("Linear_Slope"));
  EXPECT_EQ(6.0, zrfScaleParamRead(view, 0).Double("Linear_Y_Intercept"));
  EXPECT_EQ(5.0, zrfScaleParamRead(twin, 0).Double("Linear_Y_Intercept"));
  EXPECT_EQ(1.0, zrfScaleParamRead(view, 1).Double("X"));
  // A missing scale type is an ordinary answer, an empty optional. A type property that is not a
  // string is an error, as the integer stored next shows.
  EXPECT_FALSE(zrfScaleParamRead(view, 3).ScaleType().has_value());
  Set<int32_t>(view, "KX_Scale[3]_Scale_Type", zrfTypeI32, 3);
  EXPECT_EQ(ZRF_ERR_NOT_CONVERTIBLE, CodeOf([&] { zrfScaleParamRead(view, 3).ScaleType(); }));
}

// Sizes are stored beside the elements, and at each level of nesting. In pair rows the size counts
// pairs, so P[0]_Size of 2 yields four numbers, flattened in the order x, y, x, y. A row of size 0
// needs no elements.
TEST(ScaleParamRead, ArraysOfEveryLayoutReadBack) {
  zrfObj obj("/'g'/'c'");
  const auto name = [](const std::string& p) { return zrfScalePropName(0, p); };
  Set<uint32_t>(obj, name("A_Size"), zrfTypeU32, 3);
  for (int i = 0; i < 3; ++i) Set(obj, name("A[" + std::to_string(i) + "]"), zrfTypeF64, 10.0 + i);
  Set<uint32_t>(obj, name("R_Size"), zrfTypeU32, 2);
  Set<uint32_t>(obj, name("R[0]_Size"), zrfTypeU32, 0);
  Set<uint32_t>(obj, name("R[1]_Size"), zrfTypeU32, 2);
  Set(obj, name("R[1][0]"), zrfTypeF64, 1.5);
  Set(obj, name("R[1][1]"), zrfTypeF64, 2.5);
  Set<uint32_t>(obj, name("P_Size"), zrfTypeU32, 1);
  Set<uint32_t>(obj, name("P[0]_Size"), zrfTypeU32, 2);
  Set(obj, name("P[0][0][0]"), zrfTypeF64, 1.0);
  Set(obj, name("P[0][0][1]"), zrfTypeF64, 2.0);
  Set(obj, name("P[0][1][0]"), zrfTypeF64, 3.0);
  Set(obj, name("P[0][1][1]"), zrfTypeF64, 4.0);

  const zrfScaleParamRead params(obj, 0);
  EXPECT_EQ((std::vector<double>{10, 11, 12}), params.DoubleArray("A"));
  EXPECT_EQ((std::vector<std::vector<double>>{{}, {1.5, 2.5}}), params.DoubleRows("R"));
  EXPECT_EQ((std::vector<std::vector<double>>{{1, 2, 3, 4}}), params.PairRows("P"));

  // A count the object's properties cannot hold, or a missing element,
  // fails before anything is read past.
  Set<uint32_t>(obj, name("A_Size"), zrfTypeU32, 0xFFFFFFFFu);
  EXPECT_EQ(ZRF_ERR_NOT_CONVERTIBLE, CodeOf([&] { params.DoubleArray("A"); }));
  // One more than the three stored elements, so A[3] is missing and the read fails instead of
  // returning a short array.
  Set<uint32_t>(obj, name("A_Size"), zrfTypeU32, 4);
  EXPECT_EQ(ZRF_ERR_NOT_CONVERTIBLE, CodeOf([&] { params.DoubleArray("A"); }));
  // Claims a third pair while only P[0][0] and P[0][1] exist.
  Set<uint32_t>(obj, name("P[0]_Size"), zrfTypeU32, 3);
  EXPECT_EQ(ZRF_ERR_NOT_CONVERTIBLE, CodeOf([&] { params.PairRows("P"); }));
}

// The flag follows the status property: setting the text changes the flag on the same object at
// once. A view with a status of its own is judged by that, whatever its twin holds.
TEST(ScalingStatus, SettingItMovesTheScaledFlag) {
  zrfObj twin("/'g'/'c'");
  zrfObj view("/'g'/'c'");
  view.twin = &twin;
  view.created = true;
  zrfSetScaleString(twin, zrfScalingStatusProp, "scaled");
  EXPECT_TRUE(twin.scaled);
  // Without a status of its own a view object holds what its twin holds.
  EXPECT_TRUE(zrfHoldsScaledValues(view));

  zrfSetScaleString(view, zrfScalingStatusProp, "unscaled");
  EXPECT_FALSE(zrfHoldsScaledValues(view));
  zrfSetScaleString(view, zrfScalingStatusProp, "scaled");
  EXPECT_TRUE(zrfHoldsScaledValues(view));
  // Only the two exact words change it.
  zrfSetScaleString(view, zrfScalingStatusProp, "Unscaled");
  EXPECT_TRUE(view.scaled);
  zrfSetScaleString(view, zrfScalingStatusProp, "unscaled");
  EXPECT_FALSE(view.scaled);

  // A property put as a segment states it counts as well.
  zrfObj loaded("/'g'/'d'");
  // This goes past zrfSetScaleString, so the flag has to be kept up to date by the object itself
  // when a property is put.
  loaded.PutProp(std::make_unique<zrfPropString>(zrfScalingStatusProp, "scaled"));
  EXPECT_TRUE(loaded.scaled);
}

// A new marker takes the next free scale number, counted from the twin's scales if the group has
// none: one linear scale on the twin leads to a marker at 1 and a count of 2 on the group. Where a
// marker exists already, on either object, the group is left unchanged.
TEST(AdvancedApiMarker, IsAddedOnceAsTheLastScale) {
  const struct {
    const char* label;
    std::function<void(zrfObj& group, zrfObj& twin)> setUp;
    uint32_t count;    // the group's own afterwards
    int32_t markerAt;  // -1: no marker written by the call
  } cases[] = {
      {"no scales", [](zrfObj&, zrfObj&) {}, 1, 0},
      {"a linear scale",
       [](zrfObj& g, zrfObj&) {
         Set<uint32_t>(g, zrfNumberOfScalesProp, zrfTypeU32, 1);
         zrfSetScaleString(g, "KX_Scale[0]_Scale_Type", "Linear");
       },
       2, 1},
      {"a marker already",
       [](zrfObj& g, zrfObj&) {
         Set<uint32_t>(g, zrfNumberOfScalesProp, zrfTypeU32, 2);
         zrfSetScaleString(g, "KX_Scale[0]_Scale_Type", "Linear");
         zrfSetScaleString(g, "KX_Scale[1]_Scale_Type", "AdvancedAPI");
       },
       2, -1},
      {"the twin's marker, in underscore form, under a count from the file",
       [](zrfObj&, zrfObj& t) {
         // The stated count is far above what the object holds, and the marker sits at 70000 in
         // underscore form. It must still be found, and the group's own count stays 0.
         Set<uint32_t>(t, zrfNumberOfScalesProp, zrfTypeU32, 0xFFFFFFF0u);
         zrfSetScaleString(t, "KX_Scale_70000__Scale_Type", "AdvancedAPI");
       },
       0, -1},
      {"the twin's scales without a marker",
       [](zrfObj&, zrfObj& t) {
         Set<uint32_t>(t, zrfNumberOfScalesProp, zrfTypeU32, 1);
         zrfSetScaleString(t, "KX_Scale[0]_Scale_Type", "Linear");
       },
       2, 1},
  };
  for (const auto& c : cases) {
    zrfObj twin("/'g'");
    zrfObj group("/'g'");
    group.twin = &twin;
    c.setUp(group, twin);
    ASSERT_EQ(0, CodeOf([&] { zrfEnsureAdvancedApiMarker(group); })) << c.label;
    EXPECT_EQ(c.count, CountOf(group)) << c.label;
    // Adding the marker also sets the status to "unscaled". A call that adds nothing must not
    // write a status either.
    if (c.markerAt >= 0) {
      EXPECT_EQ("AdvancedAPI", StringOf(group, zrfScalePropName(c.markerAt, "Scale_Type"))) << c.label;
      EXPECT_EQ("unscaled", StringOf(group, zrfScalingStatusProp)) << c.label;
    } else {
      EXPECT_EQ("<absent>", StringOf(group, zrfScalingStatusProp)) << c.label;
    }
  }

  // An object whose values are already scaled refuses the marker with an error.
  zrfObj scaled("/'g'");
  zrfSetScaleString(scaled, zrfScalingStatusProp, "scaled");
  EXPECT_EQ(ZRF_ERR_ALREADY_SCALED, CodeOf([&] { zrfEnsureAdvancedApiMarker(scaled); }));
}

}  // namespace

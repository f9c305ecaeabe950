// Reading scaling information back: where an object's scales are found, the
// scaler tree built from them, the raw input leaf, and the readers that
// deliver scaled values once ZrfObjRawGetType has built the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/api_file_test_support.h"
#include "format/zrfIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfObjPath.h"
#include "format/zrfTypeTable.h"
#include "support/error_code_test_support.h"
#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/tInputFormatChangingScaler.h"
#include "scaling/zrfBuildScalerChain.h"
#include "scaling/zrfEvaluateScalers.h"
#include "scaling/zrfLocateScales.h"
#include "scaling/zrfScaleProps.h"
#include "zarf.h"

namespace {

using nKXMSRL100::iScaler;
using namespace nZARF_22_3::nKXSMCU100;

// As an input source this means the raw values; any other number names the scale whose result is
// the input.
constexpr uint32_t kRaw = 0xFFFFFFFFu;

// ---- Scale properties written by hand, as a file may hold them.

void SetU32(zrfObj& o, const std::string& name, uint32_t v) { zrfSetScaleProp(o, name, zrfTypeU32, &v); }
void SetF64(zrfObj& o, const std::string& name, double v) { zrfSetScaleProp(o, name, zrfTypeF64, &v); }
void SetText(zrfObj& o, const std::string& name, const std::string& v) { zrfSetScaleString(o, name, v); }

// Sets the count only. The scales themselves are written apart from it, so a test can leave one
// without a type or state more than it writes.
void Count(zrfObj& o, uint32_t n) { SetU32(o, zrfNumberOfScalesProp, n); }
void Type(zrfObj& o, uint32_t k, const std::string& type) {
  SetText(o, zrfScalePropName(k, "Scale_Type"), type);
}

void Linear(zrfObj& o, uint32_t k, double slope, double intercept, uint32_t source) {
  Type(o, k, "Linear");
  SetF64(o, zrfScalePropName(k, "Linear_Slope"), slope);
  SetF64(o, zrfScalePropName(k, "Linear_Y_Intercept"), intercept);
  SetU32(o, zrfScalePropName(k, "Linear_Input_Source"), source);
}

// Writes the size and then the items, which is the layout the parameter reader expects for a flat
// array.
void Array(zrfObj& o, uint32_t k, const std::string& name, const std::vector<double>& values) {
  SetU32(o, zrfScalePropName(k, name + "_Size"), static_cast<uint32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    SetF64(o, zrfScalePropName(k, name + "[" + std::to_string(i) + "]"), values[i]);
  }
}

void Add(zrfObj& o, uint32_t k, uint32_t left, uint32_t right) {
  Type(o, k, "Add");
  SetU32(o, zrfScalePropName(k, "Add_Left_Operand_Input_Source"), left);
  SetU32(o, zrfScalePropName(k, "Add_Right_Operand_Input_Source"), right);
}

// A file model with a group /'g', its channel /'g'/'c' and the file
// object, objects as the loader would make them.
class ScaleModel : public ::testing::Test {
 protected:
  ScaleModel() { file_.writer.finished = true; }

  // Finds the object or makes it, so tests can name objects in any order. The file model owns the
  // object; after file_.model.Clear() a reference must be fetched again, which is why the loops
  // call Clear first and Channel afterwards.
  zrfObj& Model(const std::string& path) {
    uint64_t id = file_.model.FindId(path);
    if (id == zrfObjLookUp::npos) {
      auto obj = std::make_unique<zrfObj>(path, &file_);
      obj->level = zrfObjLevel(path);
      obj->inFile = true;
      id = file_.model.Add(std::move(obj));
    }
    return file_.model.ById(id);
  }

  zrfObj& Channel(zrfDataType type = zrfTypeI16) {
    zrfObj& c = Model("/'g'/'c'");
    // An index is added only once. A type passed in a later call for the same object therefore has
    // no effect until the model is cleared.
    if (c.Indexes().empty()) {
      c.Indexes().push_back(std::make_unique<zrfIdx>(type, 3));
      c.Indexes().back()->chunkCount = 1;
    }
    return c;
  }
  zrfObj& Group() { return Model("/'g'"); }
  zrfObj& Root() { return Model("/"); }

  // The channel's values through its tree, built here.
  static std::vector<double> Scaled(zrfObj& channel, const std::vector<int16_t>& raw) {
    zrfBuildScalerChain(channel);
    // The filler -999 lets an output that was not written show up in the comparison. An error
    // while building leaves this function before any output exists.
    std::vector<double> out(raw.size(), -999);
    zrfEvaluateScalers(channel, out.data(), reinterpret_cast<const uint8_t*>(raw.data()), raw.size(),
                       raw.size(), 0);
    return out;
  }

  zrfFile file_;
};

// The nearest holder with a real scale wins: object, group, file object. A lone AdvancedAPI marker
// does not count as real on the object or the group, but it does on the file object, the last
// place searched. One scale without a type is enough to stop the search.
TEST_F(ScaleModel, ScalesAreLocatedOnTheObjectThenItsGroupThenTheFileObject) {
  const struct {
    const char* label;
    std::function<void(zrfObj& c, zrfObj& g, zrfObj& root)> setUp;
    const char* holder;  // null: none
    uint32_t count;
  } cases[] = {
      {"own scale",
       [](zrfObj& c, zrfObj&, zrfObj& r) {
         Count(c, 1);
         Type(c, 0, "Linear");
         Count(r, 1);
       },
       "/'g'/'c'", 1},
      {"own marker only: the group's",
       [](zrfObj& c, zrfObj& g, zrfObj&) {
         Count(c, 1);
         Type(c, 0, "AdvancedAPI");
         Count(g, 2);
         Type(g, 0, "Linear");
         Type(g, 1, "AdvancedAPI");
       },
       "/'g'", 2},
      {"one untyped scale of its own",
       [](zrfObj& c, zrfObj& g, zrfObj&) {
         Count(c, 1);
         Count(g, 1);
       },
       "/'g'/'c'", 1},
      {"no group scales: the file object's",
       [](zrfObj&, zrfObj&, zrfObj& r) {
         Count(r, 1);
         Type(r, 0, "Linear");
       },
       "/", 1},
      {"a group marker counts as none",
       [](zrfObj&, zrfObj& g, zrfObj& r) {
         Count(g, 1);
         Type(g, 0, "AdvancedAPI");
         Count(r, 3);
       },
       "/", 3},
      {"the file object needs no real scale",
       [](zrfObj&, zrfObj&, zrfObj& r) {
         Count(r, 1);
         Type(r, 0, "AdvancedAPI");
       },
       "/", 1},
      {"nothing anywhere", [](zrfObj&, zrfObj&, zrfObj&) {}, nullptr, 0},
  };
  for (const auto& c : cases) {
    // Each case starts from objects without properties.
    file_.model.Clear();
    zrfObj& channel = Channel();
    // The group and the file object are made for every case, so what differs between cases is only
    // the properties.
    c.setUp(channel, Group(), Root());
    const zrfScaleInfo info = zrfLocateScales(channel);
    if (c.holder == nullptr) {
      EXPECT_FALSE(info.Found()) << c.label;
      continue;
    }
    ASSERT_TRUE(info.Found()) << c.label;
    EXPECT_EQ(c.holder, info.holder->Path()) << c.label;
    EXPECT_EQ(c.count, info.count) << c.label;
  }
}

// The type is judged by the data of the twin, which holds the index. The view's own linear scale
// is ignored because that data is text, while the model object, having no twin, still reports the
// same scale.
TEST_F(ScaleModel, AChannelWithStringsInTheFileHasNoScales) {
  zrfObj& model = Channel(zrfTypeString);
  Count(model, 1);
  Type(model, 0, "Linear");
  zrfObj view("/'g'/'c'", &file_);
  view.twin = &model;
  Count(view, 1);
  Type(view, 0, "Linear");
  EXPECT_FALSE(zrfLocateScales(view).Found());
  EXPECT_TRUE(zrfLocateScales(model).Found());
}

TEST_F(ScaleModel, TheTreeFollowsTheScalesAndFailuresKeepNothing) {
  const struct {
    const char* label;
    std::function<void(zrfObj& c)> setUp;
    std::vector<double> expected;  // for raw 1, 2, -3
    // Includes the leaf that reads the raw values, so a single linear scale counts as 2. After an
    // error it must be 0, because a partly built tree may not stay behind.
    size_t built;                  // scalers in the list
    int32_t code;
  } cases[] = {
      {"linear over the raw values",
       [](zrfObj& c) {
         Count(c, 1);
         Linear(c, 0, 2, 1, kRaw);
       },
       {3, 5, -5},
       2,
       0},
      {"polynomial over linear",
       [](zrfObj& c) {
         Count(c, 2);
         Linear(c, 0, 2, 1, kRaw);
         Type(c, 1, "Polynomial");
         Array(c, 1, "Polynomial_Coefficients", {1, 0, 1});
         // Scale 0 feeds this one: raw 1, 2, -3 become 3, 5, -5 by 2x + 1, and 1 + x * x turns
         // these into 10, 26, 26.
         SetU32(c, "KX_Scale[1]_Polynomial_Input_Source", 0);
       },
       {10, 26, 26},
       3,
       0},
      {"parameter stored in underscore form",
       [](zrfObj& c) {
         Count(c, 1);
         Type(c, 0, "Linear");
         SetF64(c, "KX_Scale_0__Linear_Slope", 3);
         SetF64(c, "KX_Scale[0]_Linear_Y_Intercept", 0);
         SetU32(c, "KX_Scale_0__Linear_Input_Source", kRaw);
       },
       {3, 6, -9},
       2,
       0},
      {"a marker stands for the scale before it",
       [](zrfObj& c) {
         Count(c, 2);
         Linear(c, 0, 2, 0, kRaw);
         // The last scale is the top of the tree, and the marker passes that role to scale 0. It
         // adds no scaler, so the list holds just the leaf and the linear scaler.
         Type(c, 1, "AdvancedAPI");
       },
       {2, 4, -6},
       2,
       0},
      {"a marker at scale 0 stands for the raw values",
       [](zrfObj& c) {
         Count(c, 2);
         Type(c, 0, "AdvancedAPI");
         Type(c, 1, "AdvancedAPI");
       },
       {1, 2, -3},
       1,
       0},
      {"an input used twice is built twice",
       [](zrfObj& c) {
         Count(c, 2);
         Linear(c, 0, 2, 0, kRaw);
         // Each operand gets its own linear scaler and its own leaf, which with the sum makes 5.
         // The values are 2 * 1 + 2 * 1 = 4 and so on.
         Add(c, 1, 0, 0);
       },
       {4, 8, -12},
       5,
       0},
      {"table: pre-scaled values are the breakpoints",
       [](zrfObj& c) {
         Count(c, 1);
         Type(c, 0, "Table");
         Array(c, 0, "Table_Scaled_Values", {0, 10});
         // Raw 1 lies a hundredth of the way from 0 to 100, which gives 0.1 between 0 and 10. Raw
         // -3 lies below the first breakpoint and is held at 0 instead of being continued to -0.3.
         Array(c, 0, "Table_Pre_Scaled_Values", {0, 100});
         SetU32(c, "KX_Scale[0]_Table_Input_Source", kRaw);
       },
       {0.1, 0.2, 0},
       2,
       0},
      {"input source of its own number",
       [](zrfObj& c) {
         Count(c, 1);
         Linear(c, 0, 2, 1, 0);
       },
       {},
       0,
       ZRF_ERR_NOT_CONVERTIBLE},
      {"input source of a later scale",
       [](zrfObj& c) {
         Count(c, 2);
         // Scale 0 asks for scale 1, which asks for scale 0. An input must have a lower number
         // than the scale that uses it, and this rule keeps such circles from recursing without
         // end.
         Linear(c, 0, 2, 1, 1);
         Linear(c, 1, 1, 0, 0);
       },
       {},
       0,
       ZRF_ERR_NOT_CONVERTIBLE},
      {"missing parameter",
       [](zrfObj& c) {
         Count(c, 1);
         Type(c, 0, "Linear");
         SetF64(c, "KX_Scale[0]_Linear_Slope", 1);
       },
       {},
       0,
       ZRF_ERR_NOT_CONVERTIBLE},
      {"no Scale_Type on ordinary data",
       [](zrfObj& c) {
         Count(c, 1);
         SetF64(c, "KX_Scale[0]_Linear_Slope", 1);
       },
       {},
       0,
       ZRF_ERR_NOT_CONVERTIBLE},
      {"unknown Scale_Type",
       [](zrfObj& c) {
         Count(c, 1);
         Type(c, 0, "Squared");
       },
       {},
       0,
       ZRF_ERR_UNKNOWN_SCALE},
      {"shared inputs that multiply",
       [](zrfObj& c) {
         Count(c, 40);
         Linear(c, 0, 1, 0, kRaw);
         // Every sum uses the one before it twice, so the tree doubles at each step and would need
         // 2^39 copies of scale 0. Building has to give up before the memory does.
         for (uint32_t k = 1; k < 40; ++k) Add(c, k, k - 1, k - 1);
       },
       {},
       0,
       ZRF_ERR_NOT_SCALABLE},
      {"a chain deeper than any scaling",
       [](zrfObj& c) {
         Count(c, 1000);
         Linear(c, 0, 1, 0, kRaw);
         // No doubling here, but 1000 nested inputs; the depth is limited as well as the number of
         // scalers.
         for (uint32_t k = 1; k < 1000; ++k) Linear(c, k, 1, 0, k - 1);
       },
       {},
       0,
       ZRF_ERR_NOT_SCALABLE},
  };
  for (const auto& c : cases) {
    file_.model.Clear();
    zrfObj& channel = Channel();
    c.setUp(channel);
    std::vector<double> got;
    EXPECT_EQ(c.code, CodeOf([&] { got = Scaled(channel, {1, 2, -3}); })) << c.label;
    EXPECT_EQ(c.built, channel.builtScalers.All().size()) << c.label;
    // A failed case has no values to compare, and got is still empty.
    if (c.code != 0) continue;
    ASSERT_EQ(c.expected.size(), got.size()) << c.label;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(c.expected[i], got[i]) << c.label << " " << i;
    // Inputs enter the list before the scaler that uses them, so the top is the last entry.
    EXPECT_EQ(channel.builtScalers.Top(), channel.builtScalers.All().back()) << c.label;
    EXPECT_EQ(ZRF_TYPE_F64, zrfScaledOutputType(channel)) << c.label;
  }
}

// The leaf is needed before any scale, so data without one fails although the linear scale is
// complete. The two codes tell apart a type that has no raw type at all from one whose raw type
// has no leaf.
TEST_F(ScaleModel, TheRawInputNeedsATypeWithALeaf) {
  const struct {
    zrfDataType type;
    int32_t code;
  } cases[] = {
      {zrfTypeTimestamp, ZRF_ERR_NOT_SUPPORTED},
      {zrfTypeComplex64, ZRF_ERR_NOT_SUPPORTED},
      // Strings map to a raw type without a leaf.
      {zrfTypeString, ZRF_ERR_NOT_SCALABLE},
  };
  for (const auto& c : cases) {
    file_.model.Clear();
    zrfObj& channel = Channel(c.type);
    Count(channel, 1);
    Linear(channel, 0, 1, 0, kRaw);
    EXPECT_EQ(c.code, CodeOf([&] { zrfBuildScalerChain(channel); })) << c.type;
    EXPECT_TRUE(channel.builtScalers.Empty());
  }
}

TEST_F(ScaleModel, TheMisspeltExcitationTypeWinsOverTheCorrectOne) {
  // A null pointer leaves that property out. The comparison goes through std::string so that the
  // text is compared and not the addresses.
  const auto thermistor = [](zrfObj& c, const char* misspelt, const char* correct) {
    Count(c, 1);
    Type(c, 0, "Thermistor");
    const auto p = [](const std::string& n) { return zrfScalePropName(0, "Thermistor_" + n); };
    SetU32(c, p("Resistance_Configuration"), 4);
    if (misspelt != nullptr)
      SetU32(c, p("Excitatin_Type"), misspelt == std::string("voltage") ? 10322 : 10134);
    if (correct != nullptr)
      SetU32(c, p("Excitation_Type"), correct == std::string("voltage") ? 10322 : 10134);
    SetF64(c, p("Excitation_Value"), 2.5);
    SetF64(c, p("R1_Reference_Resistance"), 5000);
    SetF64(c, p("Lead_Wire_Resistance"), 0);
    SetF64(c, p("A"), 1.1e-3);
    SetF64(c, p("B"), 2.4e-4);
    SetF64(c, p("C"), 7.5e-8);
    SetF64(c, p("Temperature_Offset"), 273.15);
    SetU32(c, p("Input_Source"), kRaw);
  };
  std::vector<std::vector<double>> results;
  // In order: both spellings with different values, then voltage alone, then current alone.
  const std::pair<const char*, const char*> variants[] = {
      {"voltage", "current"}, {nullptr, "voltage"}, {nullptr, "current"}};
  for (const auto& v : variants) {
    file_.model.Clear();
    zrfObj& channel = Channel();
    thermistor(channel, v.first, v.second);
    results.push_back(Scaled(channel, {1, 2, 1}));
  }
  // Equal results show that the misspelt "voltage" was used and the correct spelling's "current"
  // ignored.
  EXPECT_EQ(results[1], results[0]);
  // Guards the check above: if the excitation type made no difference, equal results would prove
  // nothing.
  EXPECT_NE(results[2], results[0]);
}

// For this kind of index the scaled values are the breakpoints and the pre-scaled values the
// results, the reverse of ordinary data. Raw 5 is halfway from 0 to 10 and gives 50; with the
// roles as in the ordinary case it would give 0.5.
TEST_F(ScaleModel, DeviceRawChannelsReadRawScalersAndSwapTheTableRoles) {
  zrfObj& model = Model("/'g'/'c'");
  auto idx = std::make_unique<zrfVorexFCIdx>();
  idx->kind = zrfIdx::kVorexChunks;
  idx->dataType = zrfTypeVorexRaw;
  idx->rawWidths = {4};
  // The raw scaler reads a 16-bit integer at byte 2 of each 4-byte record. The 9s in the data fill
  // the bytes that must not be read.
  idx->records.push_back({kRawTypeInt16, 0, 2, 0, 0});
  model.Indexes().push_back(std::move(idx));
  zrfObj view("/'g'/'c'", &file_);
  // The view carries the scales while the index stays on its twin, so building has to draw on
  // both.
  view.twin = &model;
  // Scale 0 is the raw scaler of the index; the table over it.
  Count(view, 2);
  Type(view, 1, "Table");
  Array(view, 1, "Table_Scaled_Values", {0, 10});
  Array(view, 1, "Table_Pre_Scaled_Values", {0, 100});
  SetU32(view, "KX_Scale[1]_Table_Input_Source", 0);

  // Records of 4 bytes, the value in bytes 2 and 3.
  const uint8_t raw[] = {9, 9, 5, 0, 9, 9, 10, 0};
  zrfBuildScalerChain(view);
  std::vector<double> out(2, -1);
  zrfEvaluateScalers(view, out.data(), raw, 2, 2, 0);
  EXPECT_EQ((std::vector<double>{50, 100}), out);

  zrfObj missing("/'g'/'c'", &file_);
  missing.twin = &model;
  // Six scales are claimed, but none has a type and the index supplies only one raw scaler, so the
  // top scale 5 has nothing to stand on.
  Count(missing, 6);
  EXPECT_EQ(ZRF_ERR_GENERIC, CodeOf([&] { zrfBuildScalerChain(missing); }));
}

// ---- The format-changing leaf.

struct LeafCase {
  const char* label;
  uint32_t rawType;
  std::vector<uint8_t> records;  // two records
  uint32_t width;
  uint32_t offset;
  uint32_t format;
  // Compared byte for byte, in the layout of the output format. Left empty where the leaf is
  // expected to refuse.
  std::vector<uint8_t> expected;  // two samples in the format, or empty
  int32_t status;
};

// Lays the values out one after another in the machine's own byte order, so expected output can be
// written as numbers. T has to be a plain type without pointers or padding.
template <typename T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
  std::vector<uint8_t> out;
  for (T v : values) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
  }
  return out;
}

// Integers widen by the sign of their raw type: byte 0xFF becomes 0xFFFF from int8 but 0x00FF from
// uint8. The 24-bit type is stored high byte first, so FF FF FE reads as -2 in double, while as
// unsigned 32 bits it stays 0xFFFFFE without sign extension.
TEST(FormatChangingLeaf, DeliversEachRawTypeInTheFormatsItSupports) {
  const LeafCase cases[] = {
      {"int16 at offset 2 of 6-byte records",
       kRawTypeInt16,
       {0, 0, 0x34, 0x12, 0, 0, 0, 0, 0xFE, 0xFF, 0, 0},
       6,
       2,
       2,
       Bytes<double>({4660, -2}),
       0},
      {"int16 sign-extended to 32 bits",
       kRawTypeInt16,
       {0xFE, 0xFF, 1, 0},
       2,
       0,
       6,
       Bytes<int32_t>({-2, 1}),
       0},
      {"uint8 zero-extended to 16 bits", kRawTypeUInt8, {0xFF, 1}, 1, 0, 5, Bytes<uint16_t>({0xFF, 1}), 0},
      {"int8 sign-extended to 16 bits", kRawTypeInt8, {0xFF, 1}, 1, 0, 11, Bytes<uint16_t>({0xFFFF, 1}), 0},
      {"int24 most significant byte first",
       kRawTypeInt24,
       {0xFF, 0xFF, 0xFE, 0x7F, 0xFF, 0xFF},
       3,
       0,
       2,
       Bytes<double>({-2, 8388607}),
       0},
      {"int24 as unsigned 32 bits",
       kRawTypeInt24,
       {0xFF, 0xFF, 0xFE, 0, 0, 1},
       3,
       0,
       7,
       Bytes<uint32_t>({0xFFFFFE, 1}),
       0},
      {"int64 keeps its low 32 bits", kRawTypeInt64, Bytes<int64_t>({0x100000005ll, -1}), 8, 0, 6,
       Bytes<int32_t>({5, -1}), 0},
      {"float truncated toward zero", kRawTypeFloat, Bytes<float>({2.75f, -2.75f}), 4, 0, 6,
       Bytes<int32_t>({2, -2}), 0},
      {"double", kRawTypeDouble, Bytes<double>({0.5, -1e300}), 8, 0, 2, Bytes<double>({0.5, -1e300}), 0},
      {"uint64 copied as 64 bits", kRawTypeUInt64, Bytes<uint64_t>({~0ull, 7}), 8, 0, 14,
       Bytes<uint64_t>({~0ull, 7}), 0},
      {"uint64 is no double",
       kRawTypeUInt64,
       Bytes<uint64_t>({1, 2}),
       8,
       0,
       2,
       {},
       nKXMSRL100::kStatusUnsupportedFormat},
      {"uint32 does not fit 16 bits",
       kRawTypeUInt32,
       Bytes<uint32_t>({1, 2}),
       4,
       0,
       5,
       {},
       kStatusFormatTooNarrow},
      {"line states are not analog",
       kRawTypeUInt8,
       {1, 0},
       1,
       0,
       18,
       {},
       nKXMSRL100::kStatusUnsupportedFormat},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    std::unique_ptr<iScaler> leaf = CreateInputFormatChangingScaler(c.rawType, 0, c.offset, 0, &status);
    ASSERT_NE(nullptr, leaf) << c.label;
    const uint8_t* buffers[] = {c.records.data()};
    const uint32_t widths[] = {c.width};
    std::vector<uint8_t> out(16, 0xAA);
    // Keeps the sample size at 1 or more if the leaf gives 0 for a format it does not support.
    const uint32_t size = std::max<uint32_t>(1, leaf->GetSampleSize(c.format, &status));
    // The same status variable goes on into Scale, so the check after it covers all three calls.
    EXPECT_EQ(c.status == 0, leaf->IsFormatSupported(c.format, &status)) << c.label;
    leaf->Scale(out.data(), size, buffers, widths, 0, 2, c.format, &status);
    EXPECT_EQ(c.status, status) << c.label;
    if (c.status == 0) {
      // The buffer has room for two of the widest samples; narrower formats fill only its
      // beginning, so only that part is compared.
      EXPECT_EQ(c.expected, std::vector<uint8_t>(out.begin(), out.begin() + c.expected.size())) << c.label;
    } else {
      EXPECT_EQ(std::vector<uint8_t>(16, 0xAA), out) << c.label << ": nothing written";
    }
  }
}

// Tries each type with each format and holds the answer of IsFormatSupported against what Scale
// then reports. The two must agree, because callers use the first to decide whether to try the
// second.
TEST(FormatChangingLeaf, AnswersTrueExactlyForWhatItDelivers) {
  const uint32_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12};
  const uint32_t formats[] = {0, 2, 3, 4, 5, 6, 7, 11, 12, 14, 17, 18};
  // Eight zero bytes are enough for the widest raw type and convert without trouble, so a failing
  // status can only come from the pairing of type and format.
  const std::vector<uint8_t> record(8, 0);
  const uint8_t* buffers[] = {record.data()};
  const uint32_t widths[] = {8};
  for (uint32_t type : types) {
    for (uint32_t format : formats) {
      int32_t status = 0;
      std::unique_ptr<iScaler> leaf = CreateInputFormatChangingScaler(type, 0, 0, 0, &status);
      const bool supported = leaf->IsFormatSupported(format, &status);
      uint8_t out[8] = {};
      leaf->Scale(out, 8, buffers, widths, 0, 1, format, &status);
      EXPECT_EQ(supported, status == 0) << "type " << type << " format " << format;
    }
  }
  // Raw types without a leaf give a null pointer.
  for (uint32_t type : {10u, 11u, 13u, 200u}) {
    int32_t status = 0;
    EXPECT_EQ(nullptr, CreateInputFormatChangingScaler(type, 0, 0, 0, &status)) << type;
  }
  // Type 3 builds when the status comes in as 0, as the loop above shows. With a status that has
  // already failed, the factory makes nothing.
  int32_t failed = -1;
  EXPECT_EQ(nullptr, CreateInputFormatChangingScaler(3, 0, 0, 0, &failed));
}

// The leaf belongs to buffer 1 and byte 2 of its record. Asked about buffer 0 it answers false,
// and as both calls share one mask array, a bit set by the first call would show in the final
// comparison.
TEST(FormatChangingLeaf, MarksItsBitsInItsOwnBuffer) {
  int32_t status = 0;
  std::unique_ptr<iScaler> leaf = CreateInputFormatChangingScaler(kRawTypeUInt8, 1, 2, 0x43, &status);
  uint8_t mask[4] = {};
  EXPECT_FALSE(leaf->MarkStreamData(0, mask, &status));
  EXPECT_TRUE(leaf->MarkStreamData(1, mask, &status));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0xE0, 0}), std::vector<uint8_t>(mask, mask + 4));
}

// ---- Scaled reading through the interface.

class ScaledRead : public ApiFileTest {
 protected:
  // The file name is fixed, so a later open within a test sees what an earlier one wrote.
  uint64_t Open(uint32_t mode) { return OpenFile("scaled.zarf", mode); }

  static void Values(uint64_t h, const std::string& path, std::vector<int16_t> values) {
    ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I16, values.size(), values.data(), h, Obj(h, path)));
  }

  // Writes with `write`, then opens the file read-only and takes its
  // objects in.
  uint64_t WriteAndReopen(const std::function<void(uint64_t)>& write) {
    // The file must be flushed and closed before it is opened again for reading. Checks here use
    // EXPECT because googletest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    const uint64_t w = Open(ZRF_OPEN_MODE_CREATE);
    write(w);
    EXPECT_EQ(0, ZrfFileBufFlush_NT(1, w));
    Close(w);
    const uint64_t r = Open(ZRF_OPEN_MODE_READ_ONLY);
    uint32_t status = 0;
    EXPECT_EQ(0, ZrfFileBufRead_NT(0, &status, r));
    return r;
  }

  static uint64_t Id(uint64_t r, const std::string& path) {
    // Starts as the "no object" value, so a failed lookup does not look like a valid id.
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(path.c_str(), r, &id));
    return id;
  }

  // This query changes what follows: on success it builds the scaler tree, and later reads of the
  // object deliver scaled doubles. Call it before Read<double>, and after any read that wants the
  // raw values.
  static uint32_t TypeOf(uint64_t r, uint64_t id) {
    uint32_t type = 0;
    EXPECT_EQ(0, ZrfObjRawGetType_NT(&type, r, id));
    return type;
  }

  // T must be the type the object delivers at that moment, since the call is not told the size of
  // the destination. The buffer holds 8 values, so an unlimited read suits only the short channels
  // used here.
  template <typename T>
  static std::vector<T> Read(uint64_t r, uint64_t id, uint64_t first, uint64_t count) {
    std::vector<T> out(8, T(-1));
    // The count goes in as the number wanted and comes back as the number delivered, to which the
    // vector is then cut.
    EXPECT_EQ(0, ZrfObjRawGet_NT(out.data(), first, &count, r, id, 1));
    out.resize(count);
    return out;
  }
};

// The raw values 1 to 5 pass through 2x + 1 to 3, 5, 7, 9, 11 and are then squared to 9, 25, 49,
// 81, 121. Reading three from position 1 gives 25, 49, 81, so the position counts samples in
// scaled reads too.
TEST_F(ScaledRead, ReadersDeliverScaledDoublesOnceTheTypeWasAsked) {
  const uint64_t r = WriteAndReopen([](uint64_t w) {
    Values(w, "/'g'/'c'", {1, 2, 3, 4, 5});
    // Starts at a number that no call here returns, so the final check for 1 proves that the
    // second scale reported its own number.
    uint64_t n = 99;
    ASSERT_EQ(0, ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, w, Obj(w, "/'g'/'c'"), &n, 2, 1));
    const double square[] = {0, 0, 1};
    ASSERT_EQ(0, ZrfScaleCreatePolynomial_NT(square, 3, 0, w, Obj(w, "/'g'/'c'"), &n));
    ASSERT_EQ(1u, n);
  });
  const uint64_t c = Id(r, "/'g'/'c'");

  // Until the type query built the tree the raw values come.
  EXPECT_EQ((std::vector<int16_t>{2, 3, 4}), Read<int16_t>(r, c, 1, 3));
  std::vector<int16_t> raw(8, -1);
  void* rawDestinations[] = {raw.data()};
  ASSERT_EQ(0, ZrfFileBufReadMulti_NT(rawDestinations, 0, 0, ZRF_COUNT_UNLIMITED, r));
  // The values left at -1 show that reading stops at the channel's end even with an unlimited
  // count.
  EXPECT_EQ((std::vector<int16_t>{1, 2, 3, 4, 5, -1, -1, -1}), raw);

  EXPECT_EQ(uint32_t(ZRF_TYPE_F64), TypeOf(r, c));
  EXPECT_EQ((std::vector<double>{25, 49, 81}), Read<double>(r, c, 1, 3));
  std::vector<double> scaled(8, -1);
  void* destinations[] = {scaled.data()};
  ASSERT_EQ(0, ZrfFileBufReadMulti_NT(destinations, 0, 0, ZRF_COUNT_UNLIMITED, r));
  EXPECT_EQ((std::vector<double>{9, 25, 49, 81, 121, -1, -1, -1}), scaled);
}

// The slopes differ by holder, so each result tells which scale was used: 'a' takes 10 from its
// group, 'b' its own 2, 'c' the file object's 100, and 'm' the 3 of its group because it has only
// a marker.
TEST_F(ScaledRead, ChannelsWithoutScalesTakeTheirGroupsOrTheFileObjects) {
  const uint64_t r = WriteAndReopen([](uint64_t w) {
    uint64_t n = 0;
    const auto linear = [&](const std::string& path, double slope) {
      ASSERT_EQ(0, ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, w, Obj(w, path), &n, slope, 0));
    };
    // Makes the last of count scales the marker. With a count of 2 the linear scale 0 stays in
    // place before it; with a count of 1 the object has nothing but the marker.
    const auto marker = [&](const std::string& path, uint32_t count) {
      ASSERT_EQ(0, ZrfPropSetU_NT("KX_Number_Of_Scales", ZRF_TYPE_U32, &count, w, Obj(w, path)));
      const std::string name = "KX_Scale[" + std::to_string(count - 1) + "]_Scale_Type";
      ASSERT_EQ(0, ZrfPropSetU_NT(name.c_str(), ZRF_TYPE_STRING, "AdvancedAPI", w, Obj(w, path)));
    };
    linear("/'g1'", 10);
    Values(w, "/'g1'/'a'", {1, 2});
    Values(w, "/'g1'/'b'", {1, 2});
    linear("/'g1'/'b'", 2);
    // The group must exist for its channel to reach the file object's scales.
    Obj(w, "/'g2'");
    Values(w, "/'g2'/'c'", {1, 2});
    linear("/", 100);
    linear("/'g3'", 3);
    marker("/'g3'", 2);
    Values(w, "/'g3'/'m'", {1, 2});
    marker("/'g3'/'m'", 1);
    // Stored values that are scaled already stay as they are.
    Values(w, "/'g4'/'s'", {1, 2});
    linear("/'g4'/'s'", 5);
    // Without this status the slope of 5 would be applied on reading. With it the type query
    // reports the stored type, no tree is used, and 1 and 2 come back unchanged.
    ASSERT_EQ(0, ZrfPropSetU_NT("KX_Scaling_Status", ZRF_TYPE_STRING, "scaled", w, Obj(w, "/'g4'/'s'")));
  });
  const struct {
    const char* path;
    std::vector<double> expected;
  } cases[] = {
      {"/'g1'/'a'", {10, 20}},
      {"/'g1'/'b'", {2, 4}},
      {"/'g2'/'c'", {100, 200}},
      {"/'g3'/'m'", {3, 6}},
  };
  for (const auto& c : cases) {
    const uint64_t id = Id(r, c.path);
    EXPECT_EQ(uint32_t(ZRF_TYPE_F64), TypeOf(r, id)) << c.path;
    EXPECT_EQ(c.expected, Read<double>(r, id, 0, ZRF_COUNT_UNLIMITED)) << c.path;
  }
  const uint64_t s = Id(r, "/'g4'/'s'");
  EXPECT_EQ(uint32_t(ZRF_TYPE_I16), TypeOf(r, s));
  EXPECT_EQ((std::vector<int16_t>{1, 2}), Read<int16_t>(r, s, 0, ZRF_COUNT_UNLIMITED));
}

// Neither fault is noticed while writing: a scale that names itself as input and a replaced type
// name are both stored. They come to light only when the type query tries to build the tree.
TEST_F(ScaledRead, ATreeThatCannotBeBuiltFailsTheTypeQueryAndLeavesRawValues) {
  const uint64_t r = WriteAndReopen([](uint64_t w) {
    uint64_t n = 0;
    Values(w, "/'g'/'self'", {1, 2});
    ASSERT_EQ(0, ZrfScaleCreateLinear_NT(0, w, Obj(w, "/'g'/'self'"), &n, 2, 0));
    Values(w, "/'g'/'odd'", {1, 2});
    ASSERT_EQ(0, ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, w, Obj(w, "/'g'/'odd'"), &n, 2, 0));
    // Overwrites the type that the call before stored, leaving a scale with linear parameters
    // under a name that is not known.
    ASSERT_EQ(0, ZrfPropSetU_NT("KX_Scale[0]_Scale_Type", ZRF_TYPE_STRING, "Cubic", w, Obj(w, "/'g'/'odd'")));
  });
  const struct {
    const char* path;
    int32_t code;
  } cases[] = {{"/'g'/'self'", ZRF_ERR_NOT_CONVERTIBLE}, {"/'g'/'odd'", ZRF_ERR_UNKNOWN_SCALE}};
  for (const auto& c : cases) {
    const uint64_t id = Id(r, c.path);
    uint32_t type = 0;
    // Called directly, because TypeOf expects success. The object stays usable afterwards: the
    // next line still reads the stored integers.
    EXPECT_EQ(c.code, ZrfObjRawGetType_NT(&type, r, id)) << c.path;
    EXPECT_EQ((std::vector<int16_t>{1, 2}), Read<int16_t>(r, id, 0, ZRF_COUNT_UNLIMITED)) << c.path;
  }
}

// With a filter only the named properties are loaded. Asking for KX_DataType brings the scale
// properties along, so the type becomes a double; asking for "unit" does not, and the type stays
// the stored integer.
TEST_F(ScaledRead, LoadingJustKXDataTypeBringsTheScalingInformation) {
  {
    const uint64_t w = Open(ZRF_OPEN_MODE_CREATE);
    Values(w, "/'g'/'c'", {1, 2});
    uint64_t n = 0;
    ASSERT_EQ(0, ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, w, Obj(w, "/'g'/'c'"), &n, 4, 0));
    ASSERT_EQ(0, ZrfPropSetU_NT("unit", ZRF_TYPE_STRING, "V", w, Obj(w, "/'g'/'c'")));
    ASSERT_EQ(0, ZrfFileBufFlush_NT(1, w));
    Close(w);
  }
  const struct {
    const char* property;
    uint32_t type;
  } cases[] = {{"KX_DataType", ZRF_TYPE_F64}, {"unit", ZRF_TYPE_I16}};
  for (const auto& c : cases) {
    // Each case opens the file anew, so the filter of the one before does not carry over. The
    // filter has to be added before the read call, which is what applies it.
    const uint64_t r = Open(ZRF_OPEN_MODE_READ_ONLY);
    const char* names[] = {c.property};
    ASSERT_EQ(0, ZrfFileBufPropFilterAddU_NT("/'g'/'c'", names, 1, r));
    uint32_t status = 0;
    ASSERT_EQ(0, ZrfFileBufReadEx_NT(0, &status, r));
    EXPECT_EQ(c.type, TypeOf(r, Id(r, "/'g'/'c'"))) << c.property;
    Close(r);
  }
}

}  // namespace

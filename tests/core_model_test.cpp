/*
 * Exercises properties, and the objects that own them, without opening a file. Values enter
 * through cursors over raw memory and come out as serialized records, typed reads or numeric
 * conversions. The property tests pin down the record layout and how long a cached record lives;
 * the object tests follow what setting, replacing and removing does to positions, name look-up and
 * the change flags. Steps within a test build on the state left by the steps before, so their
 * order matters. Expected failures are compared as error codes through CodeOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/zrfObj.h"
#include "model/zrfProp.h"
#include "model/zrfPropFactory.h"
#include "model/zrfPropNumeric.h"
#include "model/zrfPropString.h"
#include "model/zrfPropUnknown.h"
#include "model/zrfPropView.h"
#include "format/zrfTypeTable.h"
#include "support/error_code_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes are copied because the record belongs to the property and goes away when its value
// changes. Pass a fresh property for each byte order: a cached record can be kept by Serialize and
// would then still be in the first order.
Bytes Record(zrfPropAbs& p, bool bigEndian) {
  p.Serialize(bigEndian);
  return Bytes(p.SerializedData(), p.SerializedData() + p.SerializedSize());
}

// Sets a property from a value in memory form, as the interface does.
template <typename T>
void Set(zrfObj& obj, const std::string& name, zrfDataType type, const T& value) {
  // The cursor covers exactly sizeof value bytes, so T must have the width of the type code passed
  // beside it. Nothing here ties the two together: code 3 goes with int32_t, code 10 with double.
  zrfCursor c(&value, sizeof value);
  obj.SetProp(name, type, c);
}

void SetString(zrfObj& obj, const std::string& name, const std::string& value) {
  // The extra byte takes in the terminating zero, which marks the end of a string in memory form.
  // Without it the read would run out of data and raise.
  zrfCursor c(value.c_str(), value.size() + 1);
  obj.SetProp(name, zrfTypeString, c);
}

// Takes ownership of a string that GetValue allocated, so it may be called once for each such
// string and needs a non-null pointer.
std::string TakeString(char* p) {
  std::string s(p);
  std::free(p);
  return s;
}

// Holds a factory rather than a property, so that each serialization starts without a cached
// record from the other byte order.
struct SerializeCase {
  const char* label;
  std::function<std::unique_ptr<zrfPropAbs>()> make;
  Bytes little;
  Bytes big;
};

// A record is the name length, the name, the type code and then the value; a string value has its
// own length in front. For the int32 case that is 4 + 2 + 4 + 4 = 14 bytes. Byte order applies to
// each number separately, so both complex types keep the real part before the imaginary part in
// either order.
TEST(PropSerialize, RecordsAreByteExactInBothOrders) {
  const SerializeCase cases[] = {
      {"int32", [] { return std::make_unique<zrfProp<int, 3>>("ab", 0x01020304); },
       {2, 0, 0, 0, 'a', 'b', 3, 0, 0, 0, 4, 3, 2, 1},
       {0, 0, 0, 2, 'a', 'b', 0, 0, 0, 3, 1, 2, 3, 4}},
      {"string", [] { return std::make_unique<zrfPropString>("s", "xyz"); },
       {1, 0, 0, 0, 's', 32, 0, 0, 0, 3, 0, 0, 0, 'x', 'y', 'z'},
       {0, 0, 0, 1, 's', 0, 0, 0, 32, 0, 0, 0, 3, 'x', 'y', 'z'}},
      {"timestamp",
       [] {
         // The fraction is the first member. Little-endian records keep that order, while
         // big-endian ones put the seconds first, so the two fields change places as well as
         // having their bytes reversed.
         return std::make_unique<zrfProp<zrfTime, 68>>(
             "t", zrfTime{0x0102030405060708u, 0x1112131415161718});
       },
       {1, 0, 0, 0, 't', 68, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13,
        0x12, 0x11},
       {0, 0, 0, 1, 't', 0, 0, 0, 68, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 1, 2, 3, 4, 5,
        6, 7, 8}},
      {"complex64", [] { return std::make_unique<zrfProp<cmplx64, 0x8000C>>("c", cmplx64{1.0f, -2.0f}); },
       {1, 0, 0, 0, 'c', 0x0C, 0, 8, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0},
       {0, 0, 0, 1, 'c', 0, 8, 0, 0x0C, 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0}},
      {"complex128",
       [] { return std::make_unique<zrfProp<cmplx128, 0x10000D>>("c", cmplx128{1.0, -2.0}); },
       {1, 0, 0, 0, 'c', 0x0D, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0},
       {0, 0, 0, 1, 'c', 0, 0x10, 0, 0x0D, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const SerializeCase& c : cases) {
    EXPECT_EQ(Record(*c.make(), false), c.little) << c.label;
    EXPECT_EQ(Record(*c.make(), true), c.big) << c.label;

    // A record read back in its own byte order gives the same property.
    for (bool big : {false, true}) {
      auto original = c.make();
      const Bytes rec = Record(*original, big);
      // The name and type are read by hand because zrfCreateProp expects the cursor to stand at
      // the value. Each read moves the cursor on, so the order of these steps must follow the
      // record layout.
      zrfCursor cur(rec.data(), rec.size());
      const uint32_t nameLength = cur.u32(big);
      std::string name(reinterpret_cast<const char*>(cur.take(nameLength)), nameLength);
      const zrfDataType type = cur.u32(big);
      // The true argument selects the file form, in which a string has a length in front instead
      // of a zero behind. A cursor left with nothing remaining shows that exactly the value was
      // consumed.
      auto back = zrfCreateProp(name, type, cur, true, big);
      EXPECT_EQ(cur.remaining(), 0u) << c.label;
      EXPECT_TRUE(back->IsEqual(*original)) << c.label << (big ? " big" : " little");
    }
  }
}

TEST(PropSerialize, CachedRecordLastsUntilTheValueChanges) {
  zrfProp<int, 3> p("v", 7);
  p.Serialize(false);
  const uint8_t* first = p.SerializedData();
  // The property has to count as saved for the update below with an equal value to leave the
  // record alone.
  p.MarkSaved();
  p.Serialize(true);  // a cached record is kept as it is
  EXPECT_EQ(p.SerializedData(), first);

  const int same = 7;
  zrfCursor c1(&same, sizeof same);
  // A true result means that nothing changed: 7 was set over a saved 7, and the record stays at
  // the same address.
  EXPECT_TRUE(p.UpdateValue(c1, false, false));
  EXPECT_EQ(p.SerializedData(), first);

  const int other = 8;
  zrfCursor c2(&other, sizeof other);
  EXPECT_FALSE(p.UpdateValue(c2, false, false));
  // A changed value drops the record, pointer and size together, so that bytes for the old 7
  // cannot be written for the new 8.
  EXPECT_EQ(p.SerializedData(), nullptr);
  EXPECT_EQ(p.SerializedSize(), 0u);
}

TEST(PropRead, ShortBuffersRaiseAndLeaveTheValue) {
  const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
  zrfProp<int, 3> i32("i", 5);
  zrfProp<zrfTime, 68> ts("t", zrfTime{1, 2});
  zrfPropString str("s", "keep");
  const uint8_t unterminated[] = {'a', 'b', 'c'};

  // The third cursor argument is the code to raise when data runs out. Here three bytes are
  // offered for a four-byte integer.
  zrfCursor c1(bytes, 3, ZRF_ERR_READ_FAILED);
  EXPECT_EQ(CodeOf([&] { i32.UpdateValue(c1, true, false); }), ZRF_ERR_READ_FAILED);
  EXPECT_EQ(i32.Value(), 5);

  zrfCursor c2(bytes, sizeof bytes, ZRF_ERR_READ_FAILED);
  // A timestamp needs 16 bytes and only six are there, so the read must fail before it stores the
  // seconds.
  EXPECT_EQ(CodeOf([&] { ts.UpdateValue(c2, true, true); }), ZRF_ERR_READ_FAILED);
  EXPECT_EQ(ts.Value().seconds, 2);

  // A length of 0xFFFFFFFF with two bytes behind it.
  zrfCursor c3(bytes, sizeof bytes, ZRF_ERR_READ_FAILED);
  EXPECT_EQ(CodeOf([&] { str.UpdateValue(c3, true, false); }), ZRF_ERR_READ_FAILED);
  // Memory form carries no length, so the search for the terminating zero has to stop at the end
  // of the cursor.
  zrfCursor c4(unterminated, sizeof unterminated, ZRF_ERR_READ_FAILED);
  EXPECT_EQ(CodeOf([&] { str.UpdateValue(c4, false, false); }), ZRF_ERR_READ_FAILED);
  EXPECT_EQ(str.Value(), "keep");

  zrfCursor c5(bytes, 2, ZRF_ERR_READ_FAILED);
  // Creation fails with the cursor's code too: this type needs eight bytes and gets two.
  EXPECT_EQ(CodeOf([&] { zrfCreateProp("x", 0x8000C, c5, true, false); }), ZRF_ERR_READ_FAILED);
}

// A value of an unsupported type is stepped over, not stored, so that whatever follows it can
// still be read. The property keeps its name and type, and each attempt to use the value raises.
TEST(PropFactory, UnknownTypesKeepNameAndTypeAndRefuseTheirValue) {
  const uint8_t bytes[16] = {};
  struct Case {
    zrfDataType type;
    size_t skipped;
    int32_t code;
  };
  // Code 0x30007 is in no table but carries its size in the upper sixteen bits, 0x30007 >> 16 = 3,
  // so three bytes are skipped. Code 11 is the one here with an error code of its own.
  const Case cases[] = {{11, 10, ZRF_ERR_EXTENDED_FLOAT}, {26, 8, ZRF_ERR_UNKNOWN_TYPE},
                        {27, 10, ZRF_ERR_UNKNOWN_TYPE},   {0, 0, ZRF_ERR_UNKNOWN_TYPE},
                        {79, 8, ZRF_ERR_UNKNOWN_TYPE},    {0x30007, 3, ZRF_ERR_UNKNOWN_TYPE}};
  for (const Case& c : cases) {
    zrfCursor cur(bytes, sizeof bytes);
    auto p = zrfCreateProp("u", c.type, cur, true, false);
    EXPECT_EQ(sizeof bytes - cur.remaining(), c.skipped) << c.type;
    EXPECT_EQ(p->GetType(), c.type);
    double sink;
    EXPECT_EQ(CodeOf([&] { p->GetValue(&sink); }), c.code) << c.type;
    EXPECT_EQ(CodeOf([&] { p->Serialize(false); }), c.code) << c.type;
    EXPECT_EQ(CodeOf([&] { p->UpdateValue(cur, true, false); }), c.code) << c.type;
    EXPECT_TRUE(p->IsEqual(*p->Clone()));
    // Equality covers the type code as well: the same name with the next code is a different
    // property.
    EXPECT_FALSE(p->IsEqual(zrfPropUnknown("u", c.type + 1)));
  }
  // A code without a size cannot be skipped.
  zrfCursor cur(bytes, sizeof bytes);
  // With no size the start of the next property could not be found, so creation itself raises
  // instead of returning a placeholder.
  EXPECT_EQ(CodeOf([&] { zrfCreateProp("u", 12, cur, true, false); }), ZRF_ERR_UNKNOWN_TYPE);
}

TEST(PropFactory, BooleansHoldZeroOrOne) {
  const uint8_t two = 2;
  zrfCursor c(&two, 1);
  auto p = zrfCreateProp("b", zrfTypeBool, c);
  // The fill value differs from both 0 and 1, which shows that GetValue wrote the byte.
  uint8_t out = 0xAA;
  p->GetValue(&out);
  EXPECT_EQ(out, 1);
  // The value is the last part of a record, so its final byte is the normalized boolean, 1 and not
  // the 2 that was read.
  EXPECT_EQ(Record(*p, false).back(), 1);
}

TEST(ObjSetProp, TypeChangeReplacesInPlaceKeepingThePosition) {
  zrfObj obj("/'g'/'c'");
  Set(obj, "a", 3, int32_t(1));
  Set(obj, "x", 3, int32_t(2));
  Set(obj, "b", 3, int32_t(3));
  // Set by hand so that the type change below can be seen to clear it.
  obj.metaUnchanged = true;

  Set(obj, "x", 10, 2.5);
  EXPECT_EQ(obj.PropCount(), 3u);
  // The double takes over position 1 from the integer, and "b" stays at 2. Removing and appending
  // would have moved "x" to the end.
  ASSERT_EQ(obj.FindProp("x"), 1u);
  EXPECT_EQ(obj.PropAt(1).GetType(), 10u);
  double v = 0;
  obj.PropAt(1).GetValue(&v);
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(obj.metaUnchanged);
  EXPECT_EQ(obj.FindProp("b"), 2u);
  EXPECT_EQ(CodeOf([&] { obj.PropAt(3); }), ZRF_ERR_INVALID_PROPERTY);
}

TEST(ObjSetProp, WrittenValueSetAgainLeavesMetadataUnchanged) {
  zrfObj obj("/'g'");
  Set(obj, "x", 7, uint32_t(5));
  Set(obj, "y", 7, uint32_t(6));
  // What the writer does once the entry is out.
  for (uint64_t i = 0; i < obj.PropCount(); ++i) {
    obj.PropAt(i).Serialize(false);
    // Marking as saved comes after Serialize, as in a real write; later calls rely on both the
    // record and the saved state.
    obj.PropAt(i).MarkSaved();
  }
  obj.metaUnchanged = true;

  Set(obj, "x", 7, uint32_t(5));
  EXPECT_TRUE(obj.metaUnchanged);
  EXPECT_NE(obj.PropAt(0).SerializedData(), nullptr);

  // A different value has three effects that belong together: the metadata counts as changed, the
  // cached record is dropped and the property is no longer saved.
  Set(obj, "x", 7, uint32_t(9));
  EXPECT_FALSE(obj.metaUnchanged);
  EXPECT_EQ(obj.PropAt(0).SerializedData(), nullptr);
  EXPECT_FALSE(obj.PropAt(0).IsSaved());

  // Not yet written: setting the same value still counts as a change.
  obj.metaUnchanged = true;
  // The property already holds 9 but has not been written since it held 5. Treating this call as
  // no change would leave the old value in the file.
  Set(obj, "x", 7, uint32_t(9));
  EXPECT_FALSE(obj.metaUnchanged);
}

// The twin stands for the object as the file has it, and each property set is compared with the
// twin's property of the same name.
TEST(ObjSetProp, DiffersFromFileWhenTheTwinLacksOrDiffers) {
  zrfObj twin("/'g'");
  SetString(twin, "unit", "V");
  Set(twin, "n", 3, int32_t(1));

  zrfObj same("/'g'");
  same.twin = &twin;
  SetString(same, "unit", "V");
  Set(same, "n", 3, int32_t(1));
  EXPECT_EQ(same.differsFromFile, 0u);

  zrfObj changed("/'g'");
  changed.twin = &twin;
  Set(changed, "n", 3, int32_t(2));
  EXPECT_NE(changed.differsFromFile, 0u);

  zrfObj retyped("/'g'");
  retyped.twin = &twin;
  // The number is 1 in both, but type 7 against type 3 is enough to count as a difference.
  Set(retyped, "n", 7, uint32_t(1));
  EXPECT_NE(retyped.differsFromFile, 0u);

  zrfObj added("/'g'");
  added.twin = &twin;
  SetString(added, "other", "V");
  EXPECT_NE(added.differsFromFile, 0u);
}

TEST(ObjProps, RemoveAndPutKeepTheNameLookupInStep) {
  zrfObj obj("/'g'");
  for (const char* n : {"a", "b", "c"}) SetString(obj, n, n);
  obj.RemoveProp(0);
  EXPECT_EQ(obj.FindProp("a"), zrfObj::npos);
  // With "a" gone, "c" moves from 2 to 1. Two properties remain, so position 2 is already out of
  // range.
  EXPECT_EQ(obj.FindProp("c"), 1u);
  EXPECT_EQ(CodeOf([&] { obj.RemoveProp(2); }), ZRF_ERR_INVALID_PROPERTY);

  // PutProp replaces a property of the same name where it stands, even with another type, and
  // appends when the name is new.
  obj.PutProp(std::make_unique<zrfProp<int, 3>>("b", 4));
  EXPECT_EQ(obj.FindProp("b"), 0u);
  EXPECT_EQ(obj.PropAt(0).GetType(), 3u);
  obj.PutProp(std::make_unique<zrfPropString>("d", "d"));
  EXPECT_EQ(obj.FindProp("d"), 2u);

  auto copy = obj.Clone();
  EXPECT_EQ(copy->FindProp("d"), 2u);
  EXPECT_TRUE(copy->PropAt(0).IsEqual(obj.PropAt(0)));
  // The clone owns copies of the properties, so a change to one object cannot reach the other.
  EXPECT_NE(&copy->PropAt(0), &obj.PropAt(0));
}

// Short lists are searched, long ones indexed: the look-up must agree with
// the list on both sides of the switch, whichever call grows or shrinks it.
TEST(ObjProps, NameLookupFollowsTheListAsItGrowsAndShrinks) {
  // Has to stay above the length at which the object switches to an index; otherwise only the
  // searched side is tested.
  constexpr int kMany = 40;
  zrfObj obj("/'g'/'c'");
  auto name = [](int i) { return "p" + std::to_string(i); };
  auto expectInStep = [&](const zrfObj& o) {
    // This check works only while names are unique, since a look-up can return just one position
    // for a name.
    for (uint64_t pos = 0; pos < o.PropCount(); ++pos) {
      EXPECT_EQ(o.FindProp(o.PropAt(pos).GetName()), pos) << o.PropAt(pos).GetName();
    }
    EXPECT_EQ(o.FindProp("absent"), zrfObj::npos);
  };
  for (int i = 0; i < kMany; ++i) {
    // Alternates the two calls that add a property, because both must keep the look-up current.
    if (i % 2) {
      SetString(obj, name(i), "v");
    } else {
      obj.PutProp(std::make_unique<zrfPropString>(name(i), "v"));
    }
  }
  ASSERT_EQ(obj.PropCount(), static_cast<uint64_t>(kMany));
  expectInStep(obj);
  expectInStep(*obj.Clone());

  obj.ReplacePropAt(5, std::make_unique<zrfPropString>("renamed", "v"));
  EXPECT_EQ(obj.FindProp(name(5)), zrfObj::npos);
  EXPECT_EQ(obj.FindProp("renamed"), 5u);

  while (obj.PropCount() > 2) {
    // Removing the first property shifts all the others down by one, the worst case for stored
    // positions. The loop ends with p38 and p39, so p39 is then at 1.
    obj.RemoveProp(0);
    expectInStep(obj);
  }
  EXPECT_EQ(obj.FindProp(name(kMany - 1)), 1u);
  obj.ReplacePropAt(1, std::make_unique<zrfPropString>("last", "v"));
  EXPECT_EQ(obj.FindProp(name(kMany - 1)), zrfObj::npos);
  EXPECT_EQ(obj.FindProp("last"), 1u);
}

// A file's path holds no name, so its name comes from the "name" property and is empty without
// one. Groups and channels use the last path component, with doubled apostrophes made single
// again.
TEST(ObjName, ComesFromThePathOrTheFilesNameProperty) {
  zrfObj file("/");
  file.level = 0;
  EXPECT_EQ(file.ObjName(), "");
  SetString(file, "name", "run1");
  EXPECT_EQ(file.ObjName(), "run1");
  zrfObj group("/'g''s'");
  group.level = 1;
  EXPECT_EQ(group.ObjName(), "g's");
  zrfObj channel("/'g'/'c/d'");
  channel.level = 2;
  EXPECT_EQ(channel.ObjName(), "c/d");
}

TEST(PropView, Format4713ShowsTheVirtualName) {
  zrfObj channel("/'g'/'ch'");
  channel.level = 2;
  Set(channel, "first", 3, int32_t(1));
  SetString(channel, "second", "2");

  const zrfPropView v13(channel, 4713);
  // The virtual name takes id 0 and moves the stored properties up by one: 2 + 1 = 3 entries, with
  // "first" at id 1 instead of 0.
  EXPECT_EQ(v13.Count(), 3u);
  EXPECT_EQ(v13.Name(0), "name");
  EXPECT_EQ(v13.Type(0), zrfTypeString);
  char* name = nullptr;
  v13.GetValue(0, &name);
  EXPECT_EQ(TakeString(name), "ch");
  EXPECT_EQ(v13.IdByName("name"), 0u);
  EXPECT_EQ(v13.IdByName("first"), 1u);
  EXPECT_EQ(v13.IdByName("second"), 2u);
  EXPECT_EQ(v13.IdByName("none"), zrfPropView::npos);
  EXPECT_EQ(v13.Name(1), "first");
  EXPECT_EQ(CodeOf([&] { v13.Name(3); }), ZRF_ERR_INVALID_PROPERTY);

  const zrfPropView v12(channel, 4712);
  EXPECT_EQ(v12.Count(), 2u);
  EXPECT_EQ(v12.IdByName("name"), zrfPropView::npos);
  EXPECT_EQ(v12.Name(0), "first");

  zrfObj file("/");
  file.level = 0;
  SetString(file, "name", "run1");
  const zrfPropView vf(file, 4713);
  // A file keeps its name as a stored property, so the view adds none; adding one would list
  // "name" twice.
  EXPECT_FALSE(vf.HasVirtualName());
  EXPECT_EQ(vf.Count(), 1u);
  EXPECT_EQ(vf.IdByName("name"), 0u);
  vf.GetValue(0, &name);
  EXPECT_EQ(TakeString(name), "run1");
}

TEST(PropNumeric, ConvertsIntegersAndFloats) {
  zrfProp<signed char, 1> i8("v", -1);
  // This is 2^32 + 5: reading it as 32 bits keeps the low half, 5, while a double holds all of it
  // exactly.
  zrfProp<unsigned long long, 8> big("v", 0x100000005ull);
  zrfProp<double, 10> neg("v", -2.7);
  // 1.5 times 2^63 is too large for a signed 64-bit integer but fits an unsigned one, so the
  // conversion must not pass through the signed type.
  zrfProp<double, 10> huge("v", 9223372036854775808.0 * 1.5);
  zrfProp<float, 9> f("v", 3.9f);

  EXPECT_EQ(zrfPropAsU32(i8), 0xFFFFFFFFu);
  EXPECT_EQ(zrfPropAsI32(i8), -1);
  EXPECT_EQ(zrfPropAsU64(i8), ~uint64_t(0));
  EXPECT_EQ(zrfPropAsDouble(i8), -1.0);
  EXPECT_EQ(zrfPropAsU32(big), 5u);
  EXPECT_EQ(zrfPropAsDouble(big), 4294967301.0);
  EXPECT_EQ(zrfPropAsI32(neg), -2);
  EXPECT_EQ(zrfPropAsU64(huge), 13835058055282163712ull);
  EXPECT_EQ(zrfPropAsU32(f), 3u);

  uint64_t out = 0;
  zrfPropReadAs(big, 8, &out);
  EXPECT_EQ(out, 0x100000005ull);
  double d = 0;
  zrfPropReadAs(f, 10, &d);
  // Compared with the widened float, since 3.9f and the double 3.9 are different numbers.
  EXPECT_EQ(d, double(3.9f));
}

TEST(PropNumeric, RefusesOtherTypesAndRequests) {
  zrfPropString s("v", "1");
  zrfProp<bool, 33> b("v", true);
  zrfProp<int, 3> i("v", 1);
  zrfPropUnknown f64Unit("v", 26);
  uint64_t out;
  EXPECT_EQ(CodeOf([&] { zrfPropAsU32(s); }), ZRF_ERR_NOT_CONVERTIBLE);
  EXPECT_EQ(CodeOf([&] { zrfPropAsDouble(b); }), ZRF_ERR_NOT_CONVERTIBLE);
  // The integer itself is convertible; it is the requested target, code 9, that is refused.
  EXPECT_EQ(CodeOf([&] { zrfPropReadAs(i, 9, &out); }), ZRF_ERR_NOT_CONVERTIBLE);
  // Read as a double, which an unknown-type property cannot give.
  EXPECT_EQ(CodeOf([&] { zrfPropAsDouble(f64Unit); }), ZRF_ERR_UNKNOWN_TYPE);
}

}  // namespace

/*
 * Checks the metadata block of a segment from both sides: the encoder against known bytes, and the
 * decoder against entries put together by hand. OneEntry wraps given index bytes and properties in
 * a single object, which lets a test feed in forms the encoder would not produce from an index.
 * The decoder needs the byte order and the metadata length, and in real segments both come from
 * the lead-in. Malformed lengths and counts must end in a library error.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "format/zrfLeadIn.h"
#include "format/zrfMetadata.h"
#include "format/zrfMetadataEncoder.h"
#include "format/zrfVorexFCIdx.h"
#include "support/format_test_support.h"
#include "zarf_errors.h"

namespace {

// The example segment assembled the way the writer does it.
std::vector<uint8_t> BuildExampleSegment(bool bigEndian, zrfFileTag tag, bool withRawData) {
  zrfMetadataEncoder encoder(bigEndian);
  // A group has no raw data, so it is added without an index.
  encoder.AddObject("/'g'", nullptr, nullptr, {});
  zrfIdx idx(3, 3);
  encoder.AddObject("/'g'/'c'", &idx, nullptr, {});
  std::vector<uint8_t> metadata = encoder.Finish();

  std::vector<uint8_t> raw;
  zrfByteWriter w(raw, bigEndian);
  for (uint32_t v : {1u, 2u, 3u}) w.u32(v);

  const uint32_t toc = TOC_HAS_METADATA | TOC_NEW_OBJECT_LIST | TOC_HAS_RAW_DATA |
                       (bigEndian ? TOC_BIG_ENDIAN : 0);
  // Room for the lead-in is set aside first and filled in now, once the sizes it states are known.
  std::vector<uint8_t> segment(LEAD_IN_SIZE);
  // The length counts the raw data even when it is not appended below, so an index file's lead-in
  // differs from the data file's only in its tag.
  zrfEncodeLeadIn(segment.data(), toc, 4713, LEAD_IN_SIZE + metadata.size() + raw.size(),
                  metadata.size(), tag);
  segment.insert(segment.end(), metadata.begin(), metadata.end());
  if (withRawData) segment.insert(segment.end(), raw.begin(), raw.end());
  return segment;
}

TEST(Metadata, EncodesTheExampleSegmentByteForByte) {
  EXPECT_EQ(ExampleSegment(), BuildExampleSegment(false, zrfFileTag::Data, true));
  EXPECT_EQ(ExampleSegmentBigEndian(), BuildExampleSegment(true, zrfFileTag::Data, true));

  // The index file holds the first 84 bytes with the other tag.
  std::vector<uint8_t> expected = ExampleSegment();
  // 28 bytes of lead-in and 56 of metadata; the 12 bytes of raw data are left out.
  expected.resize(84);
  expected[3] = 'h';
  EXPECT_EQ(expected, BuildExampleSegment(false, zrfFileTag::Index, false));
}

TEST(Metadata, DecodesTheExampleSegmentInBothByteOrders) {
  for (const auto& segment : {ExampleSegment(), ExampleSegmentBigEndian()}) {
    // Has to come first: the lead-in supplies both the metadata length, as the raw data offset,
    // and the byte order for the next call.
    zrfLeadIn leadIn = zrfDecodeLeadIn(segment.data(), segment.size());
    zrfMetadata md =
        zrfDecodeMetadata(segment.data() + LEAD_IN_SIZE, leadIn.rawDataOffset, leadIn.BigEndian());
    ASSERT_EQ(2u, md.objects.size());
    EXPECT_EQ("/'g'", md.objects[0].path);
    EXPECT_EQ(zrfIdxForm::NoData, md.objects[0].idxForm);
    EXPECT_EQ(nullptr, md.objects[0].idx);
    EXPECT_EQ("/'g'/'c'", md.objects[1].path);
    ASSERT_EQ(zrfIdxForm::Full, md.objects[1].idxForm);
    const zrfIdx& idx = *md.objects[1].idx;
    EXPECT_EQ(3u, idx.dataType);
    EXPECT_EQ(4u, idx.elementSize);
    EXPECT_EQ(1u, idx.dimension);
    EXPECT_EQ(3u, idx.valuesPerChunk);
    EXPECT_TRUE(md.objects[1].props.empty());
  }
}

// Metadata of one object entry "/'g'/'c'" with the given index form bytes
// and property entries.
std::vector<uint8_t> OneEntry(const std::vector<uint8_t>& idxForm,
                              const std::vector<std::vector<uint8_t>>& props, bool bigEndian = false) {
  zrfMetadataEncoder encoder(bigEndian);
  std::vector<zrfByteSpan> spans;
  for (const auto& p : props) spans.push_back({p.data(), p.size()});
  // This form of AddObject takes index bytes that are already encoded and writes them as they are,
  // valid or not.
  encoder.AddObject("/'g'/'c'", zrfByteSpan{idxForm.data(), idxForm.size()}, spans);
  return encoder.Finish();
}

// The marker for an object without raw data; four equal bytes read the same in either byte order.
const std::vector<uint8_t> kNoData = {0xFF, 0xFF, 0xFF, 0xFF};

TEST(Metadata, FramesPropertyValues) {
  struct Case {
    uint32_t type;
    std::vector<uint8_t> value;
  };
  // The decoder has to find the width of each value from its type, or the entries after it are
  // read from the wrong place. 0x30001 has 3 in its upper half and so takes 3 bytes, and 0x8000C
  // takes 8.
  const std::vector<Case> cases = {
      {3, {1, 2, 3, 4}},
      {33, {1}},
      {68, std::vector<uint8_t>(16, 7)},
      {32, StringValue("hello")},
      {32, StringValue("")},
      {11, std::vector<uint8_t>(10, 9)},     // kept without value, skipped by its width
      {0x30001, {1, 2, 3}},                  // width in the upper 16 bits
      {0, {}},
      {0xFFFFFFFF, {}},
      {0x8000C, std::vector<uint8_t>(8, 1)},
  };
  std::vector<std::vector<uint8_t>> props;
  for (size_t i = 0; i < cases.size(); ++i) {
    // Numbered names show that each entry starts where the one before it ended.
    props.push_back(PropEntry("p" + std::to_string(i), cases[i].type, cases[i].value));
  }
  std::vector<uint8_t> md = OneEntry(kNoData, props);
  zrfMetadata decoded = zrfDecodeMetadata(md.data(), md.size(), false);
  ASSERT_EQ(1u, decoded.objects.size());
  ASSERT_EQ(cases.size(), decoded.objects[0].props.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const zrfPropEntry& p = decoded.objects[0].props[i];
    EXPECT_EQ("p" + std::to_string(i), p.name);
    EXPECT_EQ(cases[i].type, p.type);
    EXPECT_EQ(cases[i].value, std::vector<uint8_t>(p.value, p.value + p.valueSize)) << i;
  }
}

TEST(Metadata, BigEndianStringValueLength) {
  std::vector<uint8_t> md =
      OneEntry(kNoData, {PropEntry("s", 32, StringValue("abc", true), true)}, true);
  zrfMetadata decoded = zrfDecodeMetadata(md.data(), md.size(), true);
  const zrfPropEntry& p = decoded.objects[0].props.at(0);
  // The raw value includes its 4-byte length: 4 + 3 characters.
  EXPECT_EQ(7u, p.valueSize);
  EXPECT_EQ("abc", zrfPropEntryString(p, true));
}

TEST(Metadata, RenamePropertiesAreTakenAside) {
  std::vector<uint8_t> md = OneEntry(
      kNoData, {PropEntry("KX_UpdateChannelName", 32, StringValue("d")),
                PropEntry("unit", 32, StringValue("V")),
                PropEntry("KX_UpdateGroupName", 32, StringValue("h")),
                PropEntry("KX_UpdateGroupName2", 32, StringValue("x")),
                PropEntry("KX_UpdateChannelName", 3, {1, 0, 0, 0})});  // not a string: kept
  zrfMetadata decoded = zrfDecodeMetadata(md.data(), md.size(), false);
  const zrfObjEntry& e = decoded.objects[0];
  // The fallback "?" turns a missing name into a plain mismatch instead of undefined access to an
  // empty optional.
  EXPECT_EQ("d", e.newChannelName.value_or("?"));
  EXPECT_EQ("h", e.newGroupName.value_or("?"));
  // Only an exact name with a string value is taken out, so two of the five properties are gone
  // and the other three keep their order.
  ASSERT_EQ(3u, e.props.size());
  EXPECT_EQ("unit", e.props[0].name);
  EXPECT_EQ("KX_UpdateGroupName2", e.props[1].name);
  EXPECT_EQ("KX_UpdateChannelName", e.props[2].name);
}

TEST(Metadata, StringIndexIsReadByItsType) {
  // The length field says 20, the data type says string: 28 bytes are read.
  std::vector<uint8_t> form;
  zrfByteWriter w(form, false);
  // A reader that trusted this length would stop 8 bytes early and take the low half of the size,
  // 15, for the property count.
  w.u32(20);
  w.u32(32);
  w.u32(1);
  w.u64(3);
  w.u64(15);
  std::vector<uint8_t> md = OneEntry(form, {PropEntry("x", 5, {7})});
  zrfMetadata decoded = zrfDecodeMetadata(md.data(), md.size(), false);
  const zrfObjEntry& e = decoded.objects[0];
  EXPECT_EQ(15u, e.idx->bytesPerChunk);
  EXPECT_EQ(15u, e.idx->BytesPerChunk());
  // Finding the property after the index proves that all 28 bytes were consumed.
  ASSERT_EQ(1u, e.props.size());
  EXPECT_EQ("x", e.props[0].name);
}

TEST(Metadata, SameAsPreviousIsResolvedByPath) {
  std::vector<uint8_t> md = OneEntry({0, 0, 0, 0}, {});

  // Without a lookup the reference is only recorded, and the index stays null for the caller to
  // resolve.
  zrfMetadata unresolved = zrfDecodeMetadata(md.data(), md.size(), false);
  EXPECT_EQ(zrfIdxForm::SameAsPrevious, unresolved.objects[0].idxForm);
  EXPECT_EQ(nullptr, unresolved.objects[0].idx);

  zrfVorexFCIdx last;
  last.valuesPerChunk = 9;
  last.records.push_back({});
  std::map<std::string, const zrfIdx*> known = {{"/'g'/'c'", &last}};
  // Returns null for an unknown path, which the decoder must report as an error.
  auto lookup = [&](const std::string& path) -> const zrfIdx* {
    auto it = known.find(path);
    return it == known.end() ? nullptr : it->second;
  };
  zrfMetadata resolved = zrfDecodeMetadata(md.data(), md.size(), false, lookup);
  ASSERT_NE(nullptr, resolved.objects[0].idx);
  EXPECT_TRUE(resolved.objects[0].idx->Equals(last));
  // The entry holds a copy of its own, so it does not depend on how long the index behind the
  // lookup lives.
  EXPECT_NE(&last, resolved.objects[0].idx.get());

  // A reference to a previous index that does not exist cannot be resolved, and decoding must
  // fail.
  known.clear();
  EXPECT_EQ(ZRF_ERR_INVALID_OBJECT, CodeOf([&] { zrfDecodeMetadata(md.data(), md.size(), false, lookup); }));
}

TEST(Metadata, RejectsBadLengthsAndCounts) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t code;
  };
  auto le = [](std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    zrfByteWriter w(out, false);
    for (uint32_t v : words) w.u32(v);
    return out;
  };
  std::vector<uint8_t> valid = OneEntry(kNoData, {PropEntry("x", 3, {1, 2, 3, 4})});
  std::vector<uint8_t> cut = valid;
  cut.pop_back();
  std::vector<uint8_t> hugeName = valid;
  // The name length is at offset 24: object count 4, path length 4, path 8, index marker 4,
  // property count 4. It is set to the size of the whole block, which is already too long.
  zrfStoreU32(&hugeName[4 + 4 + 8 + 4 + 4], static_cast<uint32_t>(valid.size()), false);
  std::vector<uint8_t> unknownType = OneEntry(kNoData, {PropEntry("x", 0x1234, {})});
  // The value is a length of 1000 with no characters behind it.
  std::vector<uint8_t> longString = OneEntry(kNoData, {PropEntry("x", 32, le({1000}))});

  std::vector<uint8_t> hugeObjects = le({0xFFFFFFFF});
  // Zero padding leaves enough bytes for entries to be read, so the count itself has to be checked
  // against the space left before anything is reserved for it.
  hugeObjects.resize(100);
  // One object, an empty path, no raw data, then the oversized property count.
  std::vector<uint8_t> hugeProps = le({1, 0, 0xFFFFFFFF, 0xFFFFFFFF});
  hugeProps.resize(100);
  // One object with an empty path, then a Vorex index: marker, type, dimension 1, an 8-byte value
  // count of 0, and the oversized record count.
  std::vector<uint8_t> hugeRecords = le({1, 0, 4713, 0xFFFFFFFF, 1, 0, 0, 0xFFFFFFFF});
  hugeRecords.resize(100);

  // The two path cases differ: 16 equals the size of its 16-byte block, while 6 is below the 8
  // bytes of its block but nothing is left to read.
  const std::vector<Case> cases = {
      {"empty", {}, ZRF_ERR_TOO_LARGE},
      {"cut in the last value", cut, ZRF_ERR_TOO_LARGE},
      {"path length not below the raw data offset", le({1, 16, 0, 0}), ZRF_ERR_TOO_LARGE},
      {"path beyond the metadata", le({1, 6}), ZRF_ERR_TOO_LARGE},
      {"name length not below the raw data offset", hugeName, ZRF_ERR_TOO_LARGE},
      {"type of unknown width", unknownType, ZRF_ERR_UNKNOWN_TYPE},
      {"string longer than the metadata", longString, ZRF_ERR_TOO_LARGE},
      {"4 billion objects in 100 bytes", hugeObjects, ZRF_ERR_TOO_LARGE},
      {"4 billion properties in 100 bytes", hugeProps, ZRF_ERR_TOO_LARGE},
      {"4 billion scaler records in 100 bytes", hugeRecords, ZRF_ERR_TOO_LARGE},
      {"channel of unknown type", le({1, 0, 20, 0x1234, 1, 3, 0, 0}), ZRF_ERR_UNKNOWN_TYPE},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> exact = c.bytes;  // exactly sized, so ASan sees any overread
    EXPECT_EQ(c.code, CodeOf([&] { zrfDecodeMetadata(exact.data(), exact.size(), false); })) << c.what;
  }
  // The unaltered block decodes, so the failures above come from the edits and not from the base
  // they share.
  EXPECT_EQ(0, CodeOf([&] { zrfDecodeMetadata(valid.data(), valid.size(), false); }));
}

TEST(Metadata, PaddingAfterTheEntriesIsIgnored) {
  std::vector<uint8_t> md = OneEntry(kNoData, {});
  // 4012 zero bytes bring a 28-byte lead-in and 56 bytes of metadata up to 4096. The decoder stops
  // after the stated number of objects and must not read zeros as entries.
  md.resize(md.size() + 4012, 0);
  EXPECT_EQ(1u, zrfDecodeMetadata(md.data(), md.size(), false).objects.size());
}

TEST(Metadata, EncoderWritesSameAsPreviousAndStartsOver) {
  zrfMetadataEncoder encoder(false);
  // With no objects added the result is no bytes at all, rather than a block with a count of zero.
  EXPECT_TRUE(encoder.Finish().empty());

  zrfIdx previous(3, 3);
  zrfIdx current(3, 3);
  // Two separate objects with equal content: the short form depends on the layout, not on the
  // address.
  encoder.AddObject("/'g'/'c'", &current, &previous, {});
  std::vector<uint8_t> md = encoder.Finish();
  zrfMetadata decoded = zrfDecodeMetadata(md.data(), md.size(), false);
  EXPECT_EQ(zrfIdxForm::SameAsPrevious, decoded.objects.at(0).idxForm);
  // Finish also resets the encoder, so the next segment does not repeat this object.
  EXPECT_EQ(0u, encoder.ObjectCount());
  EXPECT_TRUE(encoder.Finish().empty());
}

}  // namespace

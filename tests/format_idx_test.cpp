/*
 * Checks how raw data indexes are compared, copied, encoded and decoded, for the standard class
 * and the two Vorex classes. Encoded and Decoded carry an index to bytes and back, with the
 * leading marker choosing the class to create. Much of the checking turns on one rule: an index
 * equal to its predecessor is written as four bytes, and one that differs is written in full.
 * FormatChanging and DigitalLine return fresh sample indexes that the tests may alter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "format/zrfFormatConstants.h"
#include "format/zrfIdx.h"
#include "format/zrfObjEntry.h"
#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "support/format_test_support.h"
#include "zarf_errors.h"

namespace {

// Encode leaves its result inside the index, hence the non-const reference; the bytes are copied
// out so that forms can be kept and compared.
std::vector<uint8_t> Encoded(zrfIdx& idx, const zrfIdx* previous, bool swap) {
  idx.Encode(previous, swap);
  return std::vector<uint8_t>(idx.EncodedData(), idx.EncodedData() + idx.EncodedSize());
}

// Decodes an encoded form the way the metadata decoder does: the first u32
// picks the class, which then reads the whole form.
std::unique_ptr<zrfIdx> Decoded(const std::vector<uint8_t>& bytes, bool swap) {
  zrfCursor cursor(bytes.data(), bytes.size(), ZRF_ERR_TOO_LARGE);
  // The marker is read through a copy, so that the original cursor still stands at the start when
  // Decode reads the form.
  zrfCursor peek = cursor;
  std::unique_ptr<zrfIdx> idx = zrfIdxForMarker(peek.u32(swap));
  idx->Decode(cursor, 0, swap);
  // A byte left over would mean that Encode and Decode disagree about the length of the form.
  EXPECT_EQ(0u, cursor.remaining());
  return idx;
}

TEST(Idx, StandardFormsByteForByte) {
  // The 20 bytes are the length, the type and the dimension at 4 bytes each, then an 8-byte value
  // count. That is why the count 3 is the last byte in the swapped form but is followed by seven
  // zeros in the other.
  zrfIdx ints(3, 3);
  EXPECT_EQ((std::vector<uint8_t>{20, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}),
            Encoded(ints, nullptr, false));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3}),
            Encoded(ints, nullptr, true));

  zrfIdx strings(32, 3);
  // Strings append an 8-byte size to the standard 20 bytes, which makes 28 and puts the 15 at
  // offset 20.
  strings.bytesPerChunk = 15;
  std::vector<uint8_t> form = Encoded(strings, nullptr, false);
  ASSERT_EQ(28u, form.size());
  EXPECT_EQ(28, form[0]);
  EXPECT_EQ(15, form[20]);
  EXPECT_TRUE(Decoded(form, false)->Equals(strings));
}

TEST(Idx, SameAsPreviousOnlyForTheSameLayout) {
  zrfIdx base(10, 100);
  auto variant = [&](auto change) {
    // Starts from a new clone each time, so a variant differs from base only in what its change
    // touches.
    std::unique_ptr<zrfIdx> v = base.Clone();
    change(*v);
    return v;
  };
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), Encoded(*base.Clone(), &base, false));
  // Placement is not part of the layout a segment states.
  EXPECT_EQ(4u, Encoded(*variant([](zrfIdx& i) { i.chunkCount = 7; i.chunkPosition = 9; }), &base,
                        false).size());

  // Filled by push_back inside a lambda because an initializer list would have to copy the
  // unique_ptr elements.
  const std::vector<std::unique_ptr<zrfIdx>> different = [&] {
    std::vector<std::unique_ptr<zrfIdx>> v;
    v.push_back(variant([](zrfIdx& i) { i.valuesPerChunk = 101; }));
    v.push_back(variant([](zrfIdx& i) { i.dataType = 8; }));
    v.push_back(variant([](zrfIdx& i) { i.dimension = 2; }));
    // The interleaved flag and the element size have no field in the 20-byte form, yet a
    // difference in either still rules out the short form.
    v.push_back(variant([](zrfIdx& i) { i.interleaved = true; }));
    v.push_back(variant([](zrfIdx& i) { i.elementSize = 4; }));
    return v;
  }();
  for (const auto& idx : different) {
    EXPECT_FALSE(idx->Equals(base));
    EXPECT_EQ(20u, Encoded(*idx, &base, false).size());
  }

  zrfIdx s1(32, 2), s2(32, 2);
  s1.bytesPerChunk = 10;
  s2.bytesPerChunk = 11;
  EXPECT_FALSE(s1.Equals(s2));
  EXPECT_EQ(28u, Encoded(s1, &s2, false).size());
}

TEST(Idx, CloneAndCopyKeepClassAndContent) {
  zrfIdx idx(7, 12);
  idx.interleaved = true;
  idx.valueStride = 16;
  idx.chunkCount = 4;
  std::unique_ptr<zrfIdx> clone = idx.Clone();
  // Compares the dynamic type, which would expose a clone reduced to a base class.
  EXPECT_EQ(typeid(zrfIdx), typeid(*clone));
  EXPECT_TRUE(clone->Equals(idx));
  // Stride and chunk count are compared one by one, since equal indexes may still differ in
  // placement.
  EXPECT_EQ(16u, clone->valueStride);
  EXPECT_EQ(4u, clone->chunkCount);

  zrfIdx copy;
  copy.CopyFrom(idx);
  EXPECT_TRUE(copy.Equals(idx));
  EXPECT_EQ(4u, copy.elementSize);

  // A type code without a known width is refused by the constructor itself.
  EXPECT_EQ(ZRF_ERR_UNKNOWN_TYPE, CodeOf([] { zrfIdx bad(0x1234, 1); }));
}

// Two records that use two raw buffers, 6 and 3 bytes wide. Encoded this takes 28 + 2 * 20 + 2 * 4
// = 76 bytes.
zrfVorexFCIdx FormatChanging() {
  zrfVorexFCIdx idx;
  idx.valuesPerChunk = 1000;
  idx.records.push_back({3, 0, 2, 0x10, 1});
  idx.records.push_back({12, 1, 0, 0x58, 2});
  idx.rawWidths = {6, 3};
  return idx;
}

// A single record with bit offset 11 and one raw buffer of width 4.
zrfVorexDLIdx DigitalLine() {
  zrfVorexDLIdx idx;
  idx.valuesPerChunk = 64;
  idx.records.push_back({0, 1, 11, 1, 5});
  idx.rawWidths = {4};
  return idx;
}

TEST(Idx, VorexFormatChangingRoundTrip) {
  zrfVorexFCIdx idx = FormatChanging();
  EXPECT_EQ(2u, idx.RecordKind());
  EXPECT_EQ(40u, idx.RecordsEncodedSize());
  for (bool swap : {false, true}) {
    std::vector<uint8_t> form = Encoded(idx, nullptr, swap);
    EXPECT_EQ(idx.EncodedLength(), form.size());
    // The 28 are the 20 standard bytes plus two 4-byte counts, one ahead of the records and one
    // ahead of the widths.
    EXPECT_EQ(28u + 2 * 20 + 2 * 4, form.size());
    EXPECT_EQ(4713u, zrfLoadU32(form.data(), swap));
    std::unique_ptr<zrfIdx> back = Decoded(form, swap);
    ASSERT_EQ(typeid(zrfVorexFCIdx), typeid(*back));
    const zrfVorexFCIdx& fc = static_cast<const zrfVorexFCIdx&>(*back);
    EXPECT_EQ(idx.records, fc.records);
    EXPECT_EQ(idx.rawWidths, fc.rawWidths);
    // FormatChanging sets neither field: a Vorex index carries this type code and no element size
    // of its own.
    EXPECT_EQ(0xFFFFFFFFu, fc.dataType);
    EXPECT_EQ(0u, fc.elementSize);
    EXPECT_EQ(zrfIdx::kVorexChunks, fc.kind);
    EXPECT_TRUE(fc.Equals(idx));
  }
}

TEST(Idx, VorexDigitalLineRoundTrip) {
  zrfVorexDLIdx idx = DigitalLine();
  EXPECT_EQ(1u, idx.RecordKind());
  std::vector<uint8_t> form = Encoded(idx, nullptr, false);
  // A digital-line record takes 17 bytes, four 4-byte fields and a one-byte flag, so the form has
  // 28 + 17 + 4 = 49.
  EXPECT_EQ(28u + 17 + 4, form.size());
  // Low byte of the marker; the format-changing marker 4713 is 0x1269 and would start with 0x69.
  EXPECT_EQ(0x6A, form[0]);
  // Record bytes: buffer, byte offset, bit offset, the one-byte flag, scale.
  EXPECT_EQ(11, form[24 + 8]);
  EXPECT_EQ(1, form[24 + 12]);
  EXPECT_EQ(5, form[24 + 13]);
  std::unique_ptr<zrfIdx> back = Decoded(form, false);
  ASSERT_EQ(typeid(zrfVorexDLIdx), typeid(*back));
  EXPECT_EQ(idx.records, static_cast<const zrfVorexDLIdx&>(*back).records);
  EXPECT_TRUE(back->Equals(idx));

  std::vector<uint8_t> big = Encoded(idx, nullptr, true);
  EXPECT_TRUE(Decoded(big, true)->Equals(idx));
}

TEST(Idx, VorexEqualityCoversRecordsAndWidths) {
  const zrfVorexFCIdx fc = FormatChanging();
  // Seven copies, each changed in one place below, so a field that Equals forgets shows up as a
  // failed expectation.
  std::vector<zrfVorexFCIdx> fcVariants(7, fc);
  fcVariants[0].records[1].rawType = 4;
  fcVariants[1].records[1].rawBuffer = 0;
  fcVariants[2].records[1].byteOffset = 4;
  fcVariants[3].records[1].formatBitmap = 0;
  fcVariants[4].records[1].scaleNumber = 3;
  fcVariants[5].rawWidths = {6, 4};
  fcVariants[6].records.pop_back();
  for (zrfVorexFCIdx& v : fcVariants) {
    EXPECT_FALSE(v.Equals(fc));
    // Measured against the unchanged index as predecessor: a result of 4 here would mean the
    // change was lost on the reader.
    EXPECT_EQ(v.EncodedLength(), Encoded(v, &fc, false).size());
  }
  zrfVorexFCIdx same = FormatChanging();
  EXPECT_EQ(4u, Encoded(same, &fc, false).size());

  // Digital-line indexes whose records or widths changed are written in
  // full, so a reader never keeps stale bit positions.
  const zrfVorexDLIdx dl = DigitalLine();
  zrfVorexDLIdx bit = dl;
  bit.records[0].bitOffset = 12;
  zrfVorexDLIdx width = dl;
  width.rawWidths = {8};
  EXPECT_FALSE(bit.Equals(dl));
  EXPECT_FALSE(width.Equals(dl));
  zrfVorexDLIdx dlSame = DigitalLine();
  EXPECT_EQ(4u, Encoded(dlSame, &dl, false).size());

  // Different classes with equal standard fields are never "the same".
  zrfIdx plain;
  // Gives the plain index the type code that Vorex indexes carry, so that only the class tells it
  // from bare.
  plain.dataType = 0xFFFFFFFF;
  plain.valuesPerChunk = 64;
  zrfVorexDLIdx bare;
  bare.valuesPerChunk = 64;
  zrfVorexFCIdx bareFc;
  bareFc.valuesPerChunk = 64;
  EXPECT_FALSE(bare.Equals(plain));
  // Asked in both directions, because each class brings its own comparison.
  EXPECT_FALSE(plain.Equals(bare));
  EXPECT_FALSE(bare.Equals(bareFc));
  EXPECT_EQ(bare.EncodedLength(), Encoded(bare, &plain, false).size());
}

TEST(Idx, VorexCloneAndCopy) {
  const zrfVorexFCIdx fc = [] {
    zrfVorexFCIdx i = FormatChanging();
    // Set by hand, and compared separately below, so that a copy which drops the counts is
    // noticed.
    i.bufferRecordCounts = {10, 5};
    return i;
  }();
  std::unique_ptr<zrfIdx> clone = fc.Clone();
  ASSERT_EQ(typeid(zrfVorexFCIdx), typeid(*clone));
  EXPECT_TRUE(clone->Equals(fc));
  EXPECT_EQ(fc.bufferRecordCounts, static_cast<zrfVorexFCIdx&>(*clone).bufferRecordCounts);

  zrfVorexFCIdx copy;
  copy.CopyFrom(fc);
  EXPECT_TRUE(copy.Equals(fc));
  EXPECT_EQ(fc.bufferRecordCounts, copy.bufferRecordCounts);

  // Copying from the other kind takes the standard fields and no records.
  zrfVorexFCIdx fromDl = FormatChanging();
  fromDl.CopyFrom(DigitalLine());
  EXPECT_TRUE(fromDl.records.empty());
  EXPECT_EQ(64u, fromDl.valuesPerChunk);
  // The raw widths come across along with the standard fields; only the records are left behind.
  EXPECT_EQ(std::vector<uint32_t>{4}, fromDl.rawWidths);

  // A standard index never takes over the device layout, and the other way round.
  zrfIdx plain(3, 1);
  plain.CopyFrom(fc);
  EXPECT_FALSE(plain.IsVorex());
  zrfVorexDLIdx device;
  // By now plain has copied from a Vorex index, and it still passes on neither widths nor the
  // device layout.
  device.CopyFrom(plain);
  EXPECT_TRUE(device.IsVorex());
  EXPECT_TRUE(device.rawWidths.empty());
}

TEST(Idx, TruncatedVorexFormsFail) {
  zrfVorexFCIdx fc = FormatChanging();
  std::vector<uint8_t> form = Encoded(fc, nullptr, false);
  // Tries the lengths 0 to 75 of the 76-byte form. A shorter form must never pass as complete,
  // wherever the cut falls.
  for (size_t n = 0; n < form.size(); ++n) {
    std::vector<uint8_t> cut(form.begin(), form.begin() + n);
    // The cursor is given the error code to raise when a read goes past its end, which is the code
    // expected below.
    zrfCursor cursor(cut.data(), cut.size(), ZRF_ERR_TOO_LARGE);
    zrfVorexFCIdx idx;
    EXPECT_EQ(ZRF_ERR_TOO_LARGE, CodeOf([&] { idx.Decode(cursor, 0, false); })) << n;
  }
}

}  // namespace

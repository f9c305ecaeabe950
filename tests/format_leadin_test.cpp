/*
 * Checks the 28-byte lead-in that opens a segment: its encoding, its decoding in both byte orders,
 * later patches to it, and the error code for each kind of bad input. Good lead-ins are compared
 * with the example segments, and bad ones are mostly made by altering those. The last tests cover
 * tag detection and the padding that aligns raw data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "format/zrfLeadIn.h"
#include "support/format_test_support.h"
#include "zarf_errors.h"

namespace {

// Takes the segment by value and cuts the copy down to its lead-in.
std::vector<uint8_t> LeadInOf(std::vector<uint8_t> segment) {
  segment.resize(LEAD_IN_SIZE);
  return segment;
}

TEST(LeadIn, EncodesTheExampleSegmentsLeadIn) {
  uint8_t out[LEAD_IN_SIZE];
  // The encoder takes the length of the whole segment, 96, but stores what follows the lead-in, 96
  // - 28 = 68.
  zrfEncodeLeadIn(out, TOC_HAS_METADATA | TOC_NEW_OBJECT_LIST | TOC_HAS_RAW_DATA, 4713, 96, 56);
  EXPECT_EQ(std::vector<uint8_t>(out, out + LEAD_IN_SIZE), LeadInOf(ExampleSegment()));

  zrfEncodeLeadIn(out, 0x0E | TOC_BIG_ENDIAN, 4713, 96, 56);
  EXPECT_EQ(std::vector<uint8_t>(out, out + LEAD_IN_SIZE), LeadInOf(ExampleSegmentBigEndian()));
}

TEST(LeadIn, IndexTagAndMissingMetadata) {
  uint8_t out[LEAD_IN_SIZE];
  // The metadata length 99 would not fit in a 40-byte segment, but without the metadata bit it is
  // ignored and stored as 0.
  zrfEncodeLeadIn(out, TOC_HAS_RAW_DATA, 4713, 40, 99, zrfFileTag::Index);
  EXPECT_EQ(0, std::memcmp(out, "ZRFh", 4));
  zrfLeadIn leadIn = zrfDecodeLeadIn(out, sizeof out);
  EXPECT_EQ(zrfFileTag::Index, leadIn.tag);
  EXPECT_EQ(12u, leadIn.nextSegmentOffset);
  EXPECT_EQ(0u, leadIn.rawDataOffset);  // no metadata bit, so no metadata length

  zrfSetLeadInTag(out, zrfFileTag::Data);
  EXPECT_EQ(zrfFileTag::Data, zrfDecodeLeadIn(out, sizeof out).tag);

  // One byte less than the lead-in itself needs.
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, CodeOf([&] { zrfEncodeLeadIn(out, 0x0E, 4713, 27, 0); }));
  // 80 - 28 leaves 52 bytes, one too few for 53 bytes of metadata.
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, CodeOf([&] { zrfEncodeLeadIn(out, 0x0E, 4713, 80, 53); }));
}

TEST(LeadIn, DecodesBothByteOrders) {
  for (const auto& segment : {ExampleSegment(), ExampleSegmentBigEndian()}) {
    zrfLeadIn leadIn = zrfDecodeLeadIn(segment.data(), segment.size());
    EXPECT_EQ(zrfFileTag::Data, leadIn.tag);
    EXPECT_EQ(4713u, leadIn.version);
    EXPECT_EQ(68u, leadIn.nextSegmentOffset);
    EXPECT_EQ(56u, leadIn.rawDataOffset);
    EXPECT_TRUE(leadIn.Has(TOC_HAS_METADATA));
    EXPECT_FALSE(leadIn.Unfinished());
  }
  // The 28 bytes of the lead-in are enough; the rest of the segment need not be there.
  EXPECT_TRUE(zrfDecodeLeadIn(ExampleSegmentBigEndian().data(), 28).BigEndian());
}

TEST(LeadIn, PatchedNextSegmentOffset) {
  std::vector<uint8_t> segment = ExampleSegment();
  zrfEncodeNextSegmentOffset(&segment[NEXT_SEGMENT_OFFSET_POS], SEGMENT_UNFINISHED, false);
  EXPECT_TRUE(zrfDecodeLeadIn(segment.data(), segment.size()).Unfinished());
  // The patch stores its value as given, counted from the end of the lead-in, whereas
  // zrfEncodeLeadIn expects the whole length and subtracts 28.
  zrfEncodeNextSegmentOffset(&segment[NEXT_SEGMENT_OFFSET_POS], 80, false);
  EXPECT_EQ(80u, zrfDecodeLeadIn(segment.data(), segment.size()).nextSegmentOffset);

  std::vector<uint8_t> big = ExampleSegmentBigEndian();
  zrfEncodeNextSegmentOffset(&big[NEXT_SEGMENT_OFFSET_POS], 0x0102030405060708ull, true);
  // The offset fills bytes 12 to 19, and in big-endian order its highest byte comes first.
  EXPECT_EQ(0x01, big[12]);
  EXPECT_EQ(0x08, big[19]);
}

struct BadLeadIn {
  const char* what;
  std::vector<uint8_t> bytes;
  int32_t code;
};

// The version sits at byte 8, after the tag and the flags, and is stored in the same order as the
// example it replaces.
std::vector<uint8_t> WithVersion(uint32_t version, bool bigEndian) {
  std::vector<uint8_t> leadIn = LeadInOf(bigEndian ? ExampleSegmentBigEndian() : ExampleSegment());
  zrfStoreU32(&leadIn[8], version, bigEndian);
  return leadIn;
}

TEST(LeadIn, FailureCodes) {
  std::vector<uint8_t> wrongOrder = WithVersion(4713, false);
  // The bytes 69 12 00 00 then read as 0x69120000, far above 4713, so mixed byte orders are
  // reported as too new a version.
  wrongOrder[4] |= TOC_BIG_ENDIAN;  // a little-endian version read big-endian
  // The XML check comes before the length check, so five bytes of XML still get the XML code,
  // while a valid tag with only 27 bytes counts as not a Zarf file.
  const std::vector<BadLeadIn> cases = {
      {"unknown tag", {'Z', 'R', 'F', 'x', 0x0E, 0, 0, 0, 0x69, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, 0},
       ZRF_ERR_NOT_ZARF},
      {"xml document", {'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n', '=',
                        '"', '1', '.', '0', '"', '?', '>', '\n', '<', 'a', '/', '>', ' ', ' '},
       ZRF_ERR_XML_DOCUMENT},
      {"xml document cut short", {'<', '?', 'x', 'm', 'l'}, ZRF_ERR_XML_DOCUMENT},
      {"three bytes", {'Z', 'R', 'F'}, ZRF_ERR_NOT_ZARF},
      {"empty", {}, ZRF_ERR_NOT_ZARF},
      {"27 bytes", [] { auto b = LeadInOf(ExampleSegment()); b.pop_back(); return b; }(),
       ZRF_ERR_NOT_ZARF},
      {"version 4711", WithVersion(4711, false), ZRF_ERR_VERSION_TOO_OLD},
      {"version 0", WithVersion(0, true), ZRF_ERR_VERSION_TOO_OLD},
      {"version 4714", WithVersion(4714, false), ZRF_ERR_VERSION_TOO_NEW},
      {"version 4714 big-endian", WithVersion(4714, true), ZRF_ERR_VERSION_TOO_NEW},
      {"byte order mismatch", wrongOrder, ZRF_ERR_VERSION_TOO_NEW},
  };
  for (const BadLeadIn& c : cases) {
    EXPECT_EQ(c.code, CodeOf([&] { zrfDecodeLeadIn(c.bytes.data(), c.bytes.size()); })) << c.what;
  }
  // 4712 is the oldest version accepted; with 4711 and 4714 refused above, the range is 4712 to
  // 4713.
  EXPECT_EQ(0, CodeOf([] { zrfDecodeLeadIn(WithVersion(4712, true).data(), 28); }));
}

TEST(LeadIn, Sniffing) {
  EXPECT_EQ(zrfFileTag::Data, zrfSniffTag("ZRFm", 4));
  EXPECT_EQ(zrfFileTag::Index, zrfSniffTag("ZRFh", 4));
  EXPECT_EQ(ZRF_ERR_XML_DOCUMENT, CodeOf([] { zrfSniffTag("<?xm", 4); }));
  // The tag is case-sensitive.
  EXPECT_EQ(ZRF_ERR_NOT_ZARF, CodeOf([] { zrfSniffTag("ZRFM", 4); }));
  EXPECT_EQ(ZRF_ERR_NOT_ZARF, CodeOf([] { zrfSniffTag("ZRF", 3); }));
  EXPECT_EQ(ZRF_ERR_NOT_ZARF, CodeOf([] { zrfSniffTag(nullptr, 4); }));
}

TEST(LeadIn, AlignmentPadding) {
  // The raw data would start at 0 + 28 + 56 = 84, so 4012 bytes remain to the next multiple of
  // 4096. The result runs from 1 to 4096 and is never 0.
  EXPECT_EQ(4096u - 84u, zrfAlignmentPadding(0, 56));
  EXPECT_EQ(4096u, zrfAlignmentPadding(4096 - 28 - 100, 100));  // already aligned: a whole block
  // 8163 + 28 is 8191, one byte short of the boundary.
  EXPECT_EQ(1u, zrfAlignmentPadding(8192 - 29, 0));
}

}  // namespace

/*
 * Checks how a segment's lead-in and metadata turn into byte positions of channel values, and how
 * channel lists are merged and object paths renamed. Decode chains the lead-in, metadata and
 * list-merge steps; its channel list gives the chunk size, its lead-in gives the raw region, and
 * the chunk count needs both. Other tests pass hand-made indexes and sizes straight to a step,
 * which reaches cut-short, overflowing and inconsistent input without real segment bytes. Calls
 * expected to fail run inside CodeOf, whose result is compared with an error code.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "format/zrfChannelList.h"
#include "format/zrfChunkLayout.h"
#include "format/zrfLeadIn.h"
#include "format/zrfMetadata.h"
#include "format/zrfMetadataEncoder.h"
#include "format/zrfPartialChunk.h"
#include "format/zrfRawRegion.h"
#include "format/zrfRenameRule.h"
#include "format/zrfStringBlock.h"
#include "format/zrfVorexChunk.h"
#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "support/format_test_support.h"
#include "zarf_errors.h"

namespace {

// Decodes a whole first segment and returns its channel indexes in list order.
struct DecodedSegment {
  zrfLeadIn leadIn;
  zrfMetadata metadata;
  // Points at indexes held through metadata.objects, so the list is usable while metadata lives.
  std::vector<const zrfIdx*> channels;
};

DecodedSegment Decode(const std::vector<uint8_t>& segment) {
  DecodedSegment d;
  d.leadIn = zrfDecodeLeadIn(segment.data(), segment.size());
  // The metadata begins right behind the lead-in, and rawDataOffset counts from that same point,
  // so it doubles as the metadata length.
  d.metadata = zrfDecodeMetadata(segment.data() + LEAD_IN_SIZE, d.leadIn.rawDataOffset,
                                 d.leadIn.BigEndian());
  std::vector<zrfListedObject> listed;
  for (const zrfObjEntry& e : d.metadata.objects) listed.push_back({e.path, e.HasData()});
  for (const zrfListSource& s : zrfMergeChannelList({}, listed, true)) {
    // listed has one entry per metadata object in the same order, and the previous list is empty,
    // so s.index fits metadata.objects without a look at s.fromMetadata.
    d.channels.push_back(d.metadata.objects[s.index].idx.get());
  }
  return d;
}

TEST(RawRegion, ExampleSegmentHoldsOneChunkOfThreeValues) {
  for (const auto& segment : {ExampleSegment(), ExampleSegmentBigEndian()}) {
    DecodedSegment d = Decode(segment);
    ASSERT_EQ(1u, d.channels.size());
    zrfChunkLayout layout = zrfComputeChunkLayout(d.channels, false);
    EXPECT_EQ(12u, layout.chunkSize);
    // Bytes 84 to 96 are 12 bytes, which is one chunk of three 4-byte values, so the count below
    // is 1 with nothing left over.
    zrfRawRegion region = zrfRawRegionOf(0, d.leadIn, segment.size());
    EXPECT_EQ(84u, region.start);
    EXPECT_EQ(96u, region.end);
    zrfChunkCount count = zrfCountChunks(d.leadIn, region.Length(), layout.chunkSize);
    EXPECT_EQ(1u, count.whole);
    EXPECT_EQ(0u, count.remainder);
    const bool big = d.leadIn.BigEndian();
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_EQ(k + 1, zrfLoadU32(&segment[region.start + layout.places[0].offset + 4 * k], big));
    }
  }
}

TEST(RawRegion, InterleavedSegment) {
  // Channels a (int16) and b (int32), two values each, value by value.
  zrfMetadataEncoder encoder(false);
  zrfIdx a(2, 2), b(3, 2);
  encoder.AddObject("/'g'/'a'", &a, nullptr, {});
  encoder.AddObject("/'g'/'b'", &b, nullptr, {});
  std::vector<uint8_t> metadata = encoder.Finish();
  const std::vector<uint8_t> raw = {1, 0, 10, 0, 0, 0, 2, 0, 20, 0, 0, 0};
  std::vector<uint8_t> segment(LEAD_IN_SIZE);
  zrfEncodeLeadIn(segment.data(), 0x2E, 4713, LEAD_IN_SIZE + metadata.size() + raw.size(),
                  metadata.size());
  segment.insert(segment.end(), metadata.begin(), metadata.end());
  segment.insert(segment.end(), raw.begin(), raw.end());

  DecodedSegment d = Decode(segment);
  ASSERT_TRUE(d.leadIn.Has(TOC_INTERLEAVED));
  zrfChunkLayout layout = zrfComputeChunkLayout(d.channels, true);
  EXPECT_EQ(12u, layout.chunkSize);
  EXPECT_EQ(0u, layout.places[0].offset);
  EXPECT_EQ(2u, layout.places[1].offset);
  // The stride is the row width, 2 + 4 = 6, for both channels; b starts 2 bytes in, behind a's
  // value.
  EXPECT_EQ(6u, layout.places[0].valueStride);
  EXPECT_EQ(6u, layout.places[1].valueStride);
  const uint64_t start = zrfRawRegionOf(0, d.leadIn, segment.size()).start;
  for (uint64_t k = 0; k < 2; ++k) {
    EXPECT_EQ(k + 1, segment[start + layout.places[0].offset + k * 6]);
    EXPECT_EQ(10 * (k + 1), zrfLoadU32(&segment[start + layout.places[1].offset + k * 6], false));
  }
}

TEST(ChunkLayout, ContiguousBlocksAndStrings) {
  zrfIdx s(32, 3);
  s.bytesPerChunk = 15;
  zrfIdx doubles(10, 4), bytes(5, 3);
  std::vector<const zrfIdx*> list = {&doubles, &s, &bytes};
  zrfVorexDLIdx dl;
  dl.valuesPerChunk = 99;
  dl.rawWidths = {4};
  list.push_back(&dl);

  // Blocks follow one another: doubles take 4 * 8 = 32 bytes, strings their stated 15 and bytes 3,
  // giving starts 0, 32 and 47 and a total of 50.
  zrfChunkLayout layout = zrfComputeChunkLayout(list, false);
  EXPECT_EQ(32u + 15 + 3, layout.chunkSize);  // the device channel adds nothing
  EXPECT_EQ(0u, layout.places[0].offset);
  EXPECT_EQ(32u, layout.places[1].offset);
  EXPECT_EQ(47u, layout.places[2].offset);
  EXPECT_EQ(0u, layout.places[3].offset);
  for (const zrfChannelPlace& p : layout.places) EXPECT_EQ(0u, p.valueStride);

  // At 8 bytes a value this is about twice what 64 bits can hold, so the size has to be refused
  // instead of wrapping to a smaller number.
  zrfIdx huge(10, UINT64_MAX / 4);
  EXPECT_EQ(ZRF_ERR_TOO_LARGE, CodeOf([&] { zrfComputeChunkLayout({&huge}, false); }));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, CodeOf([&] { zrfComputeChunkLayout({nullptr}, false); }));
}

TEST(StringBlock, ExampleBlock) {
  zrfStringBlockBuilder builder;
  for (const char* s : {"a", "", "bc"}) builder.Add(s, std::char_traits<char>::length(s));
  EXPECT_EQ(3u, builder.Count());
  EXPECT_EQ(15u, builder.TotalSize());
  const std::vector<uint8_t> little = builder.Build(false);
  // The table holds where each string ends, counted from the first character: 1, 1 and 3. A string
  // begins where the one before it ends, which makes the second one empty.
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}), little);
  const std::vector<uint8_t> big = builder.Build(true);
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 'a', 'b', 'c'}), big);

  for (bool bigEndian : {false, true}) {
    const std::vector<uint8_t>& block = bigEndian ? big : little;
    std::vector<std::string_view> strings = zrfParseStringBlock(block.data(), block.size(), 3, bigEndian);
    EXPECT_EQ((std::vector<std::string_view>{"a", "", "bc"}), strings);
  }
}

TEST(StringBlock, CorruptBlocksFail) {
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    uint64_t count;
  };
  // Ends of 2 then 1 would give a length of -1; an end of 9 passes the 2 characters present; two
  // entries need 8 bytes where the block has 5. For 2^62 entries the table size of 2^64 bytes
  // wraps to 0 in 64 bits, so a plain product would look small enough.
  const std::vector<Case> cases = {
      {"decreasing offsets", {2, 0, 0, 0, 1, 0, 0, 0, 'a', 'b'}, 2},
      {"offset past the characters", {1, 0, 0, 0, 9, 0, 0, 0, 'a', 'b'}, 2},
      {"table larger than the block", {1, 0, 0, 0, 'a'}, 2},
      {"count of 2^62", {0, 0, 0, 0}, uint64_t(1) << 62},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZRF_ERR_READ_FAILED,
              CodeOf([&] { zrfParseStringBlock(c.block.data(), c.block.size(), c.count, false); }))
        << c.what;
  }
}

zrfLeadIn LeadIn(uint32_t toc, uint32_t version) {
  zrfLeadIn l;
  l.toc = toc;
  l.version = version;
  return l;
}

TEST(ChunkCount, RulesByVersionAndTableOfContents) {
  struct Case {
    const char* what;
    uint32_t toc;
    uint32_t version;
    uint64_t region;
    uint64_t chunk;
    uint64_t whole;
    uint64_t remainder;
  };
  // A segment without metadata holds at most one chunk, and so does a 4712 segment that continues
  // a list; otherwise the region is divided by the chunk size. Version 4713 turns 250 / 100 into 2
  // whole chunks and a remainder of 50, where 4712 drops the 50. A chunk size of 0 must give 0 and
  // not reach the division.
  const std::vector<Case> cases = {
      {"4713, 2.5 chunks", 0x0E, 4713, 250, 100, 2, 50},
      {"4712 new list, 2.5 chunks", 0x0E, 4712, 250, 100, 2, 0},
      {"4713 continuing list", 0x0A, 4713, 300, 100, 3, 0},
      {"4712 continuing list", 0x0A, 4712, 300, 100, 1, 0},
      {"no metadata", 0x08, 4713, 300, 100, 1, 0},
      {"no metadata, cut short", 0x08, 4713, 60, 100, 0, 0},
      {"chunk size 0", 0x0E, 4713, 300, 0, 0, 0},
      {"empty region", 0x0E, 4713, 0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    zrfChunkCount n = zrfCountChunks(LeadIn(c.toc, c.version), c.region, c.chunk);
    EXPECT_EQ(c.whole, n.whole) << c.what;
    EXPECT_EQ(c.remainder, n.remainder) << c.what;
  }
}

TEST(RawRegion, UnfinishedShortAndInconsistentSegments) {
  zrfLeadIn l = LeadIn(0x0E, 4713);
  l.rawDataOffset = 56;
  l.nextSegmentOffset = SEGMENT_UNFINISHED;
  // Start is 1000 + 28 for the lead-in + 56 = 1084. The unfinished marker is no length, so the end
  // is taken from the file size.
  zrfRawRegion r = zrfRawRegionOf(1000, l, 5000);
  EXPECT_EQ(1084u, r.start);
  EXPECT_EQ(5000u, r.end);

  l.nextSegmentOffset = 10000;  // claims more than the file holds
  EXPECT_EQ(5000u, zrfRawRegionOf(1000, l, 5000).end);

  l.nextSegmentOffset = 50;  // metadata longer than the segment
  EXPECT_EQ(ZRF_ERR_TOO_LARGE, CodeOf([&] { zrfRawRegionOf(1000, l, 5000); }));

  l.nextSegmentOffset = SEGMENT_UNFINISHED;
  l.rawDataOffset = UINT64_MAX - 10;
  EXPECT_EQ(ZRF_ERR_TOO_LARGE, CodeOf([&] { zrfRawRegionOf(1000, l, 5000); }));

  // Start would be 9028, behind the end at 5000; the length must be 0, since the unsigned
  // difference would be huge.
  l.rawDataOffset = 8000;  // unfinished, metadata past the end of the file
  EXPECT_EQ(0u, zrfRawRegionOf(1000, l, 5000).Length());
}

TEST(PartialChunk, ChannelsShareTheRemainder) {
  zrfIdx ints(3, 10);    // 40 bytes per chunk
  zrfIdx shorts(2, 10);  // 20 bytes per chunk
  std::vector<const zrfIdx*> list = {&ints, &shorts};
  const uint64_t chunk = zrfComputeChunkLayout(list, false).chunkSize;
  ASSERT_EQ(60u, chunk);

  // 30 of 60 bytes is half a chunk, so 10 values become 5 per channel: 20 bytes of ints, then 10
  // of shorts starting at offset 20.
  zrfPartialChunk p = zrfComputePartialChunk(list, chunk, 30, false);
  EXPECT_EQ((std::vector<uint64_t>{5, 5}), p.counts);
  EXPECT_EQ(30u, p.layout.chunkSize);
  EXPECT_EQ(20u, p.layout.places[1].offset);

  zrfPartialChunk rows = zrfComputePartialChunk(list, chunk, 30, true);
  EXPECT_EQ((std::vector<uint64_t>{5, 5}), rows.counts);
  EXPECT_EQ(4u, rows.layout.places[1].offset);
  EXPECT_EQ(6u, rows.layout.places[0].valueStride);

  // 10 * 5 / 60 is below 1 and rounds down, even though one 4-byte value would fit in the 5 bytes.
  EXPECT_EQ((std::vector<uint64_t>{0, 0}), zrfComputePartialChunk(list, chunk, 5, false).counts);
}

TEST(PartialChunk, StringsAndFormatChangingChannelsGetNothing) {
  zrfIdx before(3, 10), after(3, 10);
  zrfIdx text(32, 10);
  text.bytesPerChunk = 60;
  zrfVorexFCIdx fc;
  fc.valuesPerChunk = 10;
  // The chunk of 140 is 40 + 60 + 40, with nothing for the format-changing channel. Half of it
  // gives the first channel 5 values; the last has the same share but gets 0, as it stands behind
  // the channels that get nothing.
  zrfPartialChunk p = zrfComputePartialChunk({&before, &fc, &text, &after}, 140, 70, false);
  EXPECT_EQ((std::vector<uint64_t>{5, 0, 0, 0}), p.counts);
}

// Makes an index with one record that names the given raw buffer. The widths are 4 bytes for
// buffer 0 and 6 for buffer 1.
zrfVorexFCIdx Fc(uint32_t buffer, uint64_t values, zrfDataType type = 2) {
  zrfVorexFCIdx idx;
  idx.dataType = type;
  idx.valuesPerChunk = values;
  idx.records.push_back({3, buffer, 2, 0, 0});
  idx.rawWidths = {4, 6};
  return idx;
}

TEST(VorexChunk, PlainRule) {
  zrfVorexDLIdx plain;
  plain.valuesPerChunk = 100;
  plain.rawWidths = {4, 2};
  zrfVorexFCIdx rawFc = Fc(0, 7, 0xFFFFFFFF);  // device raw: counts as plain
  zrfIdx standard(3, 5);

  // The first device channel decides, and standard or null entries are passed over: 100 * (4 + 2)
  // = 600. In the swapped order below the raw channel leads, giving 7 * (4 + 6) = 70.
  EXPECT_EQ(600u, zrfComputeVorexChunk({&standard, nullptr, &plain, &rawFc}).chunkSize);
  zrfVorexChunk c = zrfComputeVorexChunk({&rawFc, &plain});
  EXPECT_EQ(70u, c.chunkSize);
  EXPECT_FALSE(c.formatChanging);
  EXPECT_EQ(0u, zrfComputeVorexChunk({&standard}).chunkSize);
}

TEST(VorexChunk, FormatChangingRule) {
  // Buffer 0 holds 10 samples of 4 bytes, buffer 1 holds 5 samples of 6.
  zrfVorexFCIdx first = Fc(0, 3), inBuffer0 = Fc(0, 10), inBuffer1 = Fc(1, 5);
  zrfVorexDLIdx plainAfter;
  plainAfter.valuesPerChunk = 1000;
  plainAfter.rawWidths = {1};
  // Within a buffer the largest count wins, so 10 replaces 3. Sizes add up per buffer, 10 * 4 + 5
  // * 6 = 70, and buffer 1 starts at 40. The plain channel's 1000 values have no effect behind a
  // format-changing one.
  zrfVorexChunk c = zrfComputeVorexChunk({&first, &inBuffer0, &plainAfter, &inBuffer1});
  EXPECT_TRUE(c.formatChanging);
  EXPECT_EQ(70u, c.chunkSize);
  EXPECT_EQ((std::vector<uint64_t>{10, 5}), c.bufferCounts);
  EXPECT_EQ((std::vector<uint64_t>{0, 40}), c.bufferStarts);
  EXPECT_TRUE(zrfIsFormatChangingChannel(inBuffer1));

  // A record naming a buffer without a width contributes nothing.
  zrfVorexFCIdx stray = Fc(7, 1000000);
  EXPECT_EQ(40u, zrfComputeVorexChunk({&inBuffer0, &stray}).chunkSize);
}

struct MergeCase {
  const char* what;
  std::vector<std::string_view> previous;
  std::vector<zrfListedObject> listed;
  bool newList;
  std::vector<std::string> expected;  // "p:X" from the previous list, "m:X" from the metadata
};

std::vector<std::string> Describe(const MergeCase& c, const std::vector<zrfListSource>& merged) {
  std::vector<std::string> out;
  for (const zrfListSource& s : merged) {
    out.push_back(s.fromMetadata ? "m:" + std::string(c.listed[s.index].path)
                                 : "p:" + std::string(c.previous[s.index]));
  }
  return out;
}

TEST(ChannelList, MergeRule) {
  const std::vector<std::string_view> abc = {"A", "B", "C"};
  // A listed channel takes its old place, as C then A shows; unknown ones go to the end in listing
  // order, and an entry without data removes its channel.
  const std::vector<MergeCase> cases = {
      {"only B listed", abc, {{"B", true}}, false, {"p:A", "m:B", "p:C"}},
      {"new channel D", abc, {{"D", true}}, false, {"p:A", "p:B", "p:C", "m:D"}},
      {"B without data", abc, {{"B", false}}, false, {"p:A", "p:C"}},
      {"B and D", abc, {{"B", true}, {"D", true}}, false, {"p:A", "m:B", "p:C", "m:D"}},
      {"C then A", abc, {{"C", true}, {"A", true}}, false, {"m:A", "p:B", "m:C"}},
      {"new object list", abc, {{"/", false}, {"C", true}, {"G", false}, {"A", true}}, true,
       {"m:C", "m:A"}},
      {"empty previous list", {}, {{"A", true}, {"B", false}}, false, {"m:A"}},
      {"nothing listed", abc, {}, false, {"p:A", "p:B", "p:C"}},
      // A group entry (no data, not in the list) does not flush the list.
      {"group before B", abc, {{"G", false}, {"B", true}}, false, {"p:A", "m:B", "p:C"}},
      // No path is ever listed twice.
      {"D then B", abc, {{"D", true}, {"B", true}}, false, {"p:A", "m:B", "p:C", "m:D"}},
      {"D then B without data", abc, {{"D", true}, {"B", false}}, false, {"p:A", "p:C", "m:D"}},
      {"A listed twice", {}, {{"A", true}, {"B", true}, {"A", true}}, true, {"m:A", "m:B"}},
  };
  for (const MergeCase& c : cases) {
    EXPECT_EQ(c.expected, Describe(c, zrfMergeChannelList(c.previous, c.listed, c.newList))) << c.what;
  }
  // The third "A" replaced the first in its place.
  EXPECT_EQ(2u, zrfMergeChannelList({}, cases.back().listed, true)[0].index);
}

TEST(Renames, RuleOverPaths) {
  using opt = std::optional<std::string>;
  struct Case {
    const char* what;
    std::string path;
    opt group, channel;
    opt expected;
  };
  // A result exists only if the path really changes. A quote inside a name is doubled, so it's
  // becomes it''s, and a channel name has no meaning for a group.
  const std::vector<Case> cases = {
      {"channel", "/'g'/'c'", std::nullopt, opt("d"), opt("/'g'/'d'")},
      {"channel into another group", "/'g'/'c'", opt("h"), std::nullopt, opt("/'h'/'c'")},
      {"both on a channel", "/'g'/'c'", opt("h"), opt("d"), opt("/'h'/'d'")},
      {"group", "/'g'", opt("it's"), std::nullopt, opt("/'it''s'")},
      {"channel name on a group", "/'g'", std::nullopt, opt("d"), std::nullopt},
      {"same name", "/'g'/'c'", std::nullopt, opt("c"), std::nullopt},
      {"empty name", "/'g'/'c'", opt(""), opt(""), std::nullopt},
      {"file object", "/", opt("x"), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<zrfRename> r = zrfRenameOfEntry(c.path, c.group, c.channel);
    EXPECT_EQ(c.expected, r ? opt(r->newPath) : std::nullopt) << c.what;
  }
}

TEST(Renames, ChannelRenamesFirstThenGroupsMoveTheirChannels) {
  std::vector<zrfRename> renames;
  renames.push_back(*zrfRenameOfEntry("/'g'", std::string("h"), std::nullopt));
  renames.push_back(*zrfRenameOfEntry("/'g'/'c'", std::nullopt, std::string("d")));
  std::vector<zrfRename> ordered = zrfOrderRenames(renames);
  // Level is the depth of the path. Channel renames refer to the old group name, so once g had
  // become h, the path /'g'/'c' would match nothing.
  ASSERT_EQ(2, ordered[0].level);
  ASSERT_EQ(1, ordered[1].level);

  // 'gg' shares a text prefix with 'g', and the last path has a channel named 'g'; neither belongs
  // to the renamed group.
  std::vector<std::string> paths = {"/", "/'g'", "/'g'/'c'", "/'g'/'e'", "/'gg'/'c'", "/'x'/'g'"};
  zrfApplyRenames(ordered, paths);
  EXPECT_EQ((std::vector<std::string>{"/", "/'h'", "/'h'/'d'", "/'h'/'e'", "/'gg'/'c'", "/'x'/'g'"}),
            paths);
}

}  // namespace

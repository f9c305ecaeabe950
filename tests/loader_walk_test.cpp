/*
 * Builds small files in memory from Segment and Meta pieces, writes them to disk and opens them,
 * then checks the loaded model through ObjOf and FileOf. Expected chunk positions are computed
 * from LEAD_IN_SIZE and the sizes of the pieces, so they follow any change to the metadata a test
 * writes. A segment built without metadata carries on with the channel list of the segment before
 * it, which several tests rely on. One test also calls zrfLoad directly to set an option of the
 * request. The last test starts from one good file and damages it in a different way per case.
 */
#include <string>
#include <vector>

#include "loader/zrfLoader.h"
#include "support/loader_test_support.h"

// Walking the segments of files built byte by byte: where the loader finds
// each channel's chunks, and which damaged files it refuses with which code.

namespace {

const std::string kG = "/'g'";
const std::string kC = "/'g'/'c'";

// Group g with channel c of three int32 values per chunk.
Bytes FirstMeta(bool big = false) {
  // The flag must reach every call here, since it sets the byte order of the metadata only. A
  // caller that passes true also has to put TOC_BIG_ENDIAN in the segment's flags and build its
  // raw values big-endian.
  return Meta(big).Obj("/", NoData(big)).Obj(kG, NoData(big)).Obj(kC, Idx(3, 3, big)).Build();
}

// Unrolls the runs: an index entry with chunkCount 2 yields two positions. Tests can so compare
// plain file offsets however the loader grouped the chunks.
std::vector<uint64_t> ChunkPositions(const zrfObj& obj) {
  std::vector<uint64_t> out;
  for (const auto& idx : obj.Indexes()) {
    for (uint64_t i = 0; i < idx->chunkCount; ++i) out.push_back(idx->ChunkPos(i));
  }
  return out;
}

class LoaderWalkTest : public LoaderTest {};

TEST_F(LoaderWalkTest, FindsTheChunksOfEverySegment) {
  const Bytes first = Segment(kNewSegment, FirstMeta(), I32s({1, 2, 3}));
  // No metadata, so c again has three int32 values here and its raw data starts directly after the
  // lead-in.
  const Bytes second = Segment(TOC_HAS_RAW_DATA, {}, I32s({4, 5, 6}));
  Write("f.zarf", Concat({first, second}));
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);

  const zrfObj* c = ObjOf(h, kC);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ValuesOf(*c), 6u);
  const uint64_t firstRaw = LEAD_IN_SIZE + FirstMeta().size();
  EXPECT_EQ(ChunkPositions(*c), (std::vector<uint64_t>{firstRaw, first.size() + LEAD_IN_SIZE}));
  // One chunk per segment: one run spaced by the distance between them.
  ASSERT_EQ(c->Indexes().size(), 1u);
  EXPECT_EQ(c->Indexes().front()->kind, zrfIdx::kSpacedChunks);
  // The first segment is lead-in, metadata and 12 raw bytes, and firstRaw is lead-in plus
  // metadata. The stride therefore comes to 12 + LEAD_IN_SIZE.
  EXPECT_EQ(c->Indexes().front()->chunkStride, first.size() + LEAD_IN_SIZE - firstRaw);
  EXPECT_TRUE(c->inFile);
  EXPECT_EQ(c->level, 2);
  EXPECT_FALSE(FileOf(h).indexUse.lastSegmentIncomplete);
  EXPECT_EQ(FileOf(h).format.version, 4713u);
  // Both the running size and the writer's lastSegmentStart equal the end of the second segment,
  // not its beginning.
  EXPECT_EQ(FileOf(h).io.runningDataSize, first.size() + second.size());
  EXPECT_EQ(FileOf(h).writer.lastSegmentStart, first.size() + second.size());
}

TEST_F(LoaderWalkTest, KeepsTheOrderOfAMergedChannelList) {
  const std::string a = "/'g'/'a'", b = "/'g'/'b'", c = "/'g'/'c'";
  const Bytes first =
      Segment(kNewSegment, Meta().Obj(a, Idx(3, 1)).Obj(b, Idx(3, 1)).Obj(c, Idx(3, 1)).Build(),
              I32s({1, 2, 3}));
  // Only b is listed, with a new value count; a and c keep their places.
  const Bytes secondMeta = Meta().Obj(b, Idx(3, 2)).Build();
  // The merged list is still a, b, c, so the raw values belong to them as 10, then 20 and 21, then
  // 30. Had b moved to the end, c would be found 4 bytes into the chunk and b 8.
  const Bytes second =
      Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA, secondMeta, I32s({10, 20, 21, 30}));
  Write("f.zarf", Concat({first, second}));
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);

  // a takes 4 bytes and b now 8, which puts b at offset 4 and c at offset 12 of the second chunk.
  const uint64_t raw = first.size() + LEAD_IN_SIZE + secondMeta.size();
  EXPECT_EQ(ChunkPositions(*ObjOf(h, a)).back(), raw);
  EXPECT_EQ(ChunkPositions(*ObjOf(h, b)).back(), raw + 4);
  EXPECT_EQ(ChunkPositions(*ObjOf(h, c)).back(), raw + 12);
  EXPECT_EQ(ValuesOf(*ObjOf(h, a)), 2u);
  EXPECT_EQ(ValuesOf(*ObjOf(h, b)), 3u);
  EXPECT_EQ(ValuesOf(*ObjOf(h, c)), 2u);
}

TEST_F(LoaderWalkTest, GivesInterleavedChannelsTheirRowStride) {
  const std::string a = "/'g'/'a'", b = "/'g'/'b'";
  const Bytes meta = Meta().Obj(a, Idx(3, 2)).Obj(b, Idx(2, 2)).Build();
  // A row is one value of a (4 bytes) followed by one of b (2 bytes). Two rows of 6 bytes fill the
  // 12 raw bytes, so there is exactly one chunk.
  Write("f.zarf", Segment(kNewSegment | TOC_INTERLEAVED, meta, Bytes(12, 0)));
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);

  const zrfIdx& ia = *ObjOf(h, a)->Indexes().front();
  const zrfIdx& ib = *ObjOf(h, b)->Indexes().front();
  EXPECT_EQ(ia.chunkPosition, LEAD_IN_SIZE + meta.size());
  EXPECT_EQ(ib.chunkPosition, LEAD_IN_SIZE + meta.size() + 4);
  // Both channels step by the whole row, not by their own value size; only their start differs, by
  // the 4 bytes of a.
  EXPECT_EQ(ia.valueStride, 6u);
  EXPECT_EQ(ib.valueStride, 6u);
  EXPECT_EQ(ia.chunkCount, 1u);
}

TEST_F(LoaderWalkTest, ReadsAPartialLastChunkOnlyInVersion4713) {
  // Two and a half chunks of three int32 values: the tail holds 1.5 values.
  const Bytes raw = I32s({1, 2, 3, 4, 5, 6, 7, 8});
  struct Case {
    uint32_t version;
    uint64_t values;
  } cases[] = {{4713, 7}, {4712, 6}};
  // 30 raw bytes remain after the cut: two chunks of 12 and a tail of 6, which has room for one
  // whole int32. Version 4713 counts it and gives 7 values; 4712 counts whole chunks only and
  // gives 6.
  for (const Case& t : cases) {
    SCOPED_TRACE(t.version);
    const std::string name = "f" + std::to_string(t.version) + ".zarf";
    Bytes data = Segment(kNewSegment, FirstMeta(), raw, t.version);
    // The lead-in still states the old length after this cut, so the low byte of the next segment
    // offset, at byte 12, is rewritten too. The cast keeps eight bits, which is enough only while
    // metadata and raw data together stay below 256 bytes.
    data.resize(data.size() - 2);
    // The segment claims its own length exactly.
    data[12] = static_cast<uint8_t>(FirstMeta().size() + raw.size() - 2);
    Write(name, data);
    uint64_t h = 0;
    ASSERT_EQ(Open(name, 4, &h), 0);
    EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), t.values);
  }
}

TEST_F(LoaderWalkTest, OpensAnUnfinishedLastSegmentUpToTheEndOfTheFile) {
  // Three chunks and five bytes of a fourth, next segment offset all ones.
  Bytes raw = I32s({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // 48 bytes less 7 leave 41, that is 36 for three chunks plus 5. The 5 bytes would hold one more
  // int32, but the partial chunk of an unfinished segment is not counted, so 9 values are expected
  // and not 10.
  raw.resize(raw.size() - 7);
  Write("f.zarf", Segment(kNewSegment, FirstMeta(), raw, 4713, true));
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 0, &h), 0);
  EXPECT_TRUE(FileOf(h).indexUse.lastSegmentIncomplete);
  EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 9u);
  // Appending to it is refused.
  uint64_t obj = 0;
  EXPECT_EQ(ZrfObjCreateU_NT("/'g'/'n'", h, &obj), ZRF_ERR_INCOMPLETE_SEGMENT);
}

TEST_F(LoaderWalkTest, FollowsEachSegmentsByteOrder) {
  // The byte order is a flag of the segment, so one file may mix both. In the mixed file the
  // little-endian segment comes last, and format.littleEndian is expected to be true.
  const Bytes big = Segment(kNewSegment | TOC_BIG_ENDIAN, FirstMeta(true), I32s({1, 2, 3}, true));
  const Bytes little = Segment(TOC_HAS_RAW_DATA, {}, I32s({4, 5, 6}));
  struct Case {
    const char* name;
    Bytes data;
    bool littleEndian;
  } cases[] = {{"big.zarf", big, false}, {"mixed.zarf", Concat({big, little}), true}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Write(t.name, t.data);
    uint64_t h = 0;
    ASSERT_EQ(Open(t.name, 4, &h), 0);
    EXPECT_EQ(FileOf(h).format.littleEndian, t.littleEndian);
    // The count comes from big-endian metadata in both files. Read in the wrong order, 3 would
    // become 50331648.
    EXPECT_EQ(ObjOf(h, kC)->Indexes().front()->valuesPerChunk, 3u);
  }
}

TEST_F(LoaderWalkTest, AppliesChannelRenamesBeforeGroupRenames) {
  // The metadata lists the group first, yet its rename must wait: the channel entry still names c
  // by its old path under g. SameAsPrevious also has to find the layout c had under that path.
  const Bytes first = Segment(kNewSegment, FirstMeta(), I32s({1, 2, 3}));
  // Both renames in one segment: c becomes d, then g becomes h.
  const Bytes secondMeta = Meta()
                               .Obj(kG, NoData(), {StringProp("KX_UpdateGroupName", "h")})
                               .Obj(kC, SameAsPrevious(), {StringProp("KX_UpdateChannelName", "d")})
                               .Build();
  const Bytes second = Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA, secondMeta, I32s({4, 5, 6}));
  // Without metadata of its own, this segment must add its chunk to the renamed channel; 9 values
  // mean that all three segments ended up in one object.
  const Bytes third = Segment(TOC_HAS_RAW_DATA, {}, I32s({7, 8, 9}));
  Write("f.zarf", Concat({first, second, third}));
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);

  // Neither an old path nor the halfway path, with d still under g, may remain in the lookup.
  EXPECT_EQ(ObjOf(h, kG), nullptr);
  EXPECT_EQ(ObjOf(h, kC), nullptr);
  EXPECT_EQ(ObjOf(h, "/'g'/'d'"), nullptr);
  ASSERT_NE(ObjOf(h, "/'h'"), nullptr);
  const zrfObj* d = ObjOf(h, "/'h'/'d'");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ValuesOf(*d), 9u);
  // The rename properties are not stored.
  EXPECT_EQ(d->FindProp("KX_UpdateChannelName"), zrfObj::npos);
  EXPECT_EQ(ObjOf(h, "/'h'")->FindProp("KX_UpdateGroupName"), zrfObj::npos);
}

TEST_F(LoaderWalkTest, NumbersARenameOntoAnExistingPathOnlyWhenAskedTo) {
  const Bytes first =
      Segment(kNewSegment, Meta().Obj(kG, NoData()).Obj(kC, Idx(3, 1)).Obj("/'g'/'d'", Idx(3, 1)).Build(),
              I32s({1, 2}));
  // Metadata without raw data: the segment does nothing but rename c to d, a path that the first
  // segment already gave to another channel.
  const Bytes second = Segment(
      TOC_HAS_METADATA, Meta().Obj(kC, NoData(), {StringProp("KX_UpdateChannelName", "d")}).Build(), {});
  Write("f.zarf", Concat({first, second}));

  uint64_t h = 0;
  EXPECT_EQ(Open("f.zarf", 4, &h), ZRF_ERR_OBJECT_EXISTS);

  // With numberClashes set, the same file loads. The old path of c is gone and the two channels
  // are found as d and 'd 1'.
  zrfFile file;
  zrfLoadRequest request;
  request.path = PathOf("f.zarf");
  request.mode = 4;
  request.flags = ZRF_OPEN_FLAG_NO_INDEX_CREATE;
  request.requestedVersion = 4713;
  request.numberClashes = true;
  zrfLoad(file, request);
  EXPECT_EQ(file.model.FindId(kC), zrfObjLookUp::npos);
  EXPECT_NE(file.model.FindId("/'g'/'d'"), zrfObjLookUp::npos);
  EXPECT_NE(file.model.FindId("/'g'/'d 1'"), zrfObjLookUp::npos);
}

TEST_F(LoaderWalkTest, LeavesOutObjectsDeeperThanAChannel) {
  // x and y lie one level below the channel c. The loader then drops c as well as x and y, and
  // keeps only g and e.
  const Bytes meta = Meta()
                         .Obj(kG, NoData())
                         .Obj(kC, Idx(3, 1))
                         .Obj("/'g'/'c'/'x'", Idx(3, 1))
                         .Obj("/'g'/'c'/'y'", NoData())
                         .Obj("/'g'/'e'", Idx(3, 1))
                         .Build();
  Write("f.zarf", Segment(kNewSegment, meta, I32s({1, 2, 3})));
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);

  // x and y are counted under both c and g, hence 2 for each path. The dropped c itself does not
  // raise the count of g.
  zrfFile& f = FileOf(h);
  EXPECT_EQ(f.skippedSubObjects, (std::map<std::string, uint64_t>{{kG, 2}, {kC, 2}}));
  EXPECT_EQ(ObjOf(h, kC), nullptr);
  EXPECT_EQ(ObjOf(h, "/'g'/'c'/'x'"), nullptr);
  // The table closed the gap: the ids run without holes.
  EXPECT_EQ(f.model.Count(), 2u);
  EXPECT_EQ(f.model.IdLimit(), 2u);
  const zrfObj* e = ObjOf(h, "/'g'/'e'");
  ASSERT_NE(e, nullptr);
  // e's block comes after the deeper object's in the chunk.
  EXPECT_EQ(e->Indexes().front()->chunkPosition, LEAD_IN_SIZE + meta.size() + 8);
}

TEST_F(LoaderWalkTest, StoresPropertiesAsTheLastSegmentStatesThem) {
  const Bytes first = Segment(
      kNewSegment,
      Meta().Obj(kG, NoData(), {I32Prop("n", 1), StringProp("s", "x")})
          .Obj(kC, Idx(3, 3), {StringProp("KX_Scaling_Status", "scaled")})
          .Build(),
      I32s({1, 2, 3}));
  // Only n is stated again, so it is replaced in place and s stays as it was: g keeps two
  // properties and n reads 2.
  const Bytes second =
      Segment(TOC_HAS_METADATA, Meta().Obj(kG, NoData(), {I32Prop("n", 2)}).Build(), {});
  Write("f.zarf", Concat({first, second}));
  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", 4, &h), 0);

  const zrfObj* g = ObjOf(h, kG);
  ASSERT_EQ(g->PropCount(), 2u);
  int32_t n = 0;
  g->PropAt(g->FindProp("n")).GetValue(&n);
  EXPECT_EQ(n, 2);
  // A property that came from the file already counts as saved.
  EXPECT_TRUE(g->PropAt(0).IsSaved());
  EXPECT_TRUE(ObjOf(h, kC)->scaled);
  // A segment with metadata but no raw data adds no chunks.
  EXPECT_EQ(ValuesOf(*ObjOf(h, kC)), 3u);
}

TEST_F(LoaderWalkTest, AnEmptyFileOpensForWritingWithTheRequestedVersion) {
  // The same empty file opened with mode 4 is refused with ZRF_ERR_NOT_ZARF, as the table in the
  // last test shows. Here, with nothing in the file to tell the version, the requested one
  // applies.
  Write("e.zarf", {});
  uint64_t h = 0;
  ASSERT_EQ(Open("e.zarf", 0, &h, 0, 4713), 0);
  EXPECT_EQ(FileOf(h).model.Count(), 0u);
  uint32_t version = 0;
  EXPECT_EQ(ZrfFileVersionGetById_NT(&version, h), 0);
  EXPECT_EQ(version, 4713u);
}

TEST_F(LoaderWalkTest, RefusesDamagedFilesWithTheirCode) {
  const Bytes good = Segment(kNewSegment, FirstMeta(), I32s({1, 2, 3}));
  Bytes xml = good;
  std::memcpy(xml.data(), "<?xm", 4);
  Bytes pastEnd = good;
  pastEnd[20] = 0xF0;  // raw data offset beyond the file
  Bytes rawBeforeMeta = good;
  rawBeforeMeta[12] = 4;  // next segment offset inside the metadata
  // The metadata begins with a four-byte object count, so offset 5 is the second byte of the first
  // path length. That path is "/", length 1, and 1 + 16 * 256 gives 4097.
  Bytes longPath = good;
  longPath[LEAD_IN_SIZE + 5] = 0x10;  // the first path length becomes 4097
  // The first segment of a file has no earlier layout that c could refer to.
  const Bytes samePrevFirst = Segment(kNewSegment, Meta().Obj(kC, SameAsPrevious()).Build(), {});

  struct Case {
    const char* what;
    Bytes data;
    uint32_t mode;
    int32_t code;
    uint32_t flags = 0;
  } cases[] = {
      {"1 trailing byte", Concat({good, Bytes(1, 0)}), 4, ZRF_ERR_NOT_ZARF},
      {"13 trailing bytes", Concat({good, Bytes(13, 'Z')}), 4, ZRF_ERR_NOT_ZARF},
      {"27 trailing bytes", Concat({good, Bytes(good.begin(), good.begin() + 27)}), 4,
       ZRF_ERR_NOT_ZARF},
      {"mixed versions", Concat({good, Segment(TOC_HAS_RAW_DATA, {}, I32s({4, 5, 6}), 4712)}), 4,
       ZRF_ERR_NOT_SUPPORTED},
      {"markup document", xml, 4, ZRF_ERR_XML_DOCUMENT},
      {"empty, read-only", {}, 4, ZRF_ERR_NOT_ZARF},
      {"version 4711", Segment(kNewSegment, FirstMeta(), {}, 4711), 4, ZRF_ERR_VERSION_TOO_OLD},
      {"version 4714", Segment(kNewSegment, FirstMeta(), {}, 4714), 4, ZRF_ERR_VERSION_TOO_NEW},
      {"big-endian 4712",
       Segment(kNewSegment | TOC_BIG_ENDIAN, FirstMeta(true), I32s({1, 2, 3}, true), 4712), 4,
       ZRF_ERR_NEEDS_4713},
      {"metadata past the end", pastEnd, 4, ZRF_ERR_TOO_LARGE},
      // Without an index file to rebuild, which would meet a bad tag first.
      {"raw data offset past the segment", rawBeforeMeta, 4, ZRF_ERR_TOO_LARGE,
       ZRF_OPEN_FLAG_NO_INDEX_CREATE},
      {"path longer than the metadata", longPath, 4, ZRF_ERR_TOO_LARGE},
      {"same as previous without a previous", samePrevFirst, 4, ZRF_ERR_INVALID_OBJECT},
      {"mode 5", good, 5, ZRF_ERR_INVALID_ARGUMENT},
  };
  // The cases share one file name and run in turn, so a handle or index file left behind by one of
  // them would disturb the checks of the next.
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Write("bad.zarf", t.data);
    uint64_t h = 0;
    EXPECT_EQ(Open("bad.zarf", t.mode, &h, t.flags), t.code);
    EXPECT_EQ(h, ZRF_FILE_NONE);
    // Nothing stays open, and a half-built index file is gone.
    uint64_t count = 1;
    // count starts at 1 so that a call which wrote nothing would not pass for zero open files.
    ZrfOpenFilesGetCnt_NT(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(Exists("bad.zarf_index"));
  }
}

}  // namespace

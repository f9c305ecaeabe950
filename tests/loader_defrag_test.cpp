#include <cstdio>
#include <cmath>
#include <string>

#include "support/loader_test_support.h"

// The recommendation to defragment that the open with file information
// reports.

namespace {

const std::string kC = "/'g'/'c'";

// A first segment with `rawBytes` int8 values of channel c, then `more`
// segments without metadata of one value each.
Bytes ManySegments(uint32_t firstToc, uint64_t rawBytes, int more) {
  Bytes out = Segment(firstToc, Meta().Obj("/'g'", NoData()).Obj(kC, Idx(1, rawBytes)).Build(),
                      Bytes(rawBytes, 1));
  // The file ends up with more + 1 segments, so 149 gives 150. Each added segment carries one
  // byte, while the index taken over from the first segment still states rawBytes values per
  // chunk.
  for (int i = 0; i < more; ++i) {
    const Bytes next = Segment(TOC_HAS_RAW_DATA, {}, Bytes(1, 2));
    out.insert(out.end(), next.begin(), next.end());
  }
  return out;
}

// Two segments whose metadata outweighs their raw data.
Bytes HeavyMetadata() {
  // The lead-ins and metadata take 1097 + 1062 = 2159 bytes, and the 8 raw bytes bring the data
  // file to 2167. The index share is thus about 0.996, above a fraction of 0.5 but below 0.999.
  const std::string text(1000, 't');
  const Bytes first = Segment(
      kNewSegment, Meta().Obj("/'g'", NoData(), {StringProp("s", text)}).Obj(kC, Idx(1, 4)).Build(),
      Bytes(4, 1));
  const Bytes second = Segment(
      TOC_HAS_METADATA | TOC_HAS_RAW_DATA, Meta().Obj("/'g'", NoData(), {StringProp("s", text + "!")}).Build(),
      Bytes(4, 2));
  return Concat({first, second});
}

class LoaderDefragTest : public LoaderTest {};

TEST_F(LoaderDefragTest, RecommendsDefragmentingFragmentedFilesOnly) {
  const double nan = std::nan("");
  // In the first row 150 segments exceed the limit of 100, but about 1 MiB stays under the size
  // threshold. A count equal to the limit, 99 + 1 = 100, is not enough either. HeavyMetadata has
  // two segments, so there only the ratio can lead to a recommendation.
  struct Case {
    const char* what;
    Bytes data;
    uint32_t flags;
    uint64_t sizeThreshold;
    uint64_t countThreshold;
    double fraction;
    uint32_t status;
  } cases[] = {
      {"1 MiB below a 10 MiB threshold", ManySegments(kNewSegment, 1 << 20, 149),
       ZRF_OPEN_FLAG_NO_INDEX_CREATE, 10 << 20, 100, 0.5, 0},
      {"150 small segments", ManySegments(kNewSegment, 4, 149), ZRF_OPEN_FLAG_NO_INDEX_CREATE, 0,
       100, 0.5, ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED},
      {"150 small segments, threshold 200", ManySegments(kNewSegment, 4, 149),
       ZRF_OPEN_FLAG_NO_INDEX_CREATE, 0, 200, 0.5, 0},
      {"threshold 0 counts as 100", ManySegments(kNewSegment, 4, 149),
       ZRF_OPEN_FLAG_NO_INDEX_CREATE, 0, 0, 0.5, ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED},
      {"100 segments are not too many", ManySegments(kNewSegment, 4, 99),
       ZRF_OPEN_FLAG_NO_INDEX_CREATE, 0, 100, 0.5, 0},
      {"device raw data", ManySegments(kNewSegment | TOC_VOREX_RAW_DATA, 4, 149),
       ZRF_OPEN_FLAG_NO_INDEX_CREATE, 0, 100, 0.5, 0},
      {"index much larger than raw data", HeavyMetadata(), 0, 0, 100, 0.5,
       ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED},
      {"index ratio below the fraction", HeavyMetadata(), 0, 0, 100, 0.999, 0},
      {"a fraction that is not a number counts as 0.5", HeavyMetadata(), 0, 0, 100, nan,
       ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED},
      {"a fraction above 1 counts as 0.5", HeavyMetadata(), 0, 0, 100, 2.0,
       ZRF_OPEN_STATUS_DEFRAG_RECOMMENDED},
      {"the ratio needs the index", HeavyMetadata(), ZRF_OPEN_FLAG_NO_INDEX_CREATE, 0, 100, 0.5,
       0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    Write("f.zarf", t.data);
    // Drops the index file an earlier row may have left, so rows with flags 0 build their own.
    std::remove(PathOf("f.zarf_index").c_str());
    uint64_t h = 0;
    uint32_t status = 99;
    ASSERT_EQ(ZrfFileOpenExFileInfoU_NT(PathOf("f.zarf").c_str(), 4, t.flags, 4713, &h, &status,
                                        t.sizeThreshold, t.countThreshold, t.fraction),
              0);
    EXPECT_EQ(status, t.status);
    // A second open of the open file reports only the index bit.
    uint64_t h2 = 0;
    status = 99;
    ASSERT_EQ(ZrfFileOpenExFileInfoU_NT(PathOf("f.zarf").c_str(), 4, t.flags, 4713, &h2, &status,
                                        t.sizeThreshold, t.countThreshold, t.fraction),
              0);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(ZrfFileClose_NT(h2), 0);
    EXPECT_EQ(ZrfFileClose_NT(h), 0);
  }
}

}  // namespace

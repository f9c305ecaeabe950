#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/loader_test_support.h"

// Files of one chunk per segment load as runs of spaced chunks. The values
// read back, from any first value and for any count, are those written, also
// where a read crosses from one run into the next, into a segment of another
// layout or into a partial last chunk.

namespace {

const std::string kC = "/'g'/'c'";
const std::string kD = "/'g'/'d'";

class LoaderSpacedRunTest : public LoaderTest {
 protected:
  // c holds three int32 values per chunk, d (from segment 13 on) one.
  void WriteFile() {
    Bytes data = Segment(kNewSegment, Meta().Obj("/", NoData()).Obj("/'g'", NoData()).Obj(kC, Idx(3, 3)).Build(),
                         Cs(3));
    // A run of one-chunk segments without metadata.
    for (int i = 0; i < 11; ++i) data = Concat({data, Segment(TOC_HAS_RAW_DATA, {}, Cs(3))});
    // Another layout: two values per chunk, then three again and d after c.
    data = Concat({data, Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA, Meta().Obj(kC, Idx(3, 2)).Build(), Cs(2))});
    const Bytes both = Meta().Obj(kC, Idx(3, 3)).Obj(kD, Idx(3, 1)).Build();
    data = Concat({data, Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA, both, Concat({Cs(3), Ds(1)}))});
    // A second run, its chunk (c and d) wider: the stride changes.
    for (int i = 0; i < 11; ++i) data = Concat({data, Segment(TOC_HAS_RAW_DATA, {}, Concat({Cs(3), Ds(1)}))});
    // A last segment, with metadata so that it may hold more than one chunk:
    // a whole chunk and a partial one, of whose 12 bytes c takes two values
    // (a value of c takes 16 / 3 bytes of a chunk) and d none.
    data = Concat({data, Segment(TOC_HAS_METADATA | TOC_HAS_RAW_DATA, Meta().Obj(kC, SameAsPrevious()).Build(),
                                 Concat({Cs(3), Ds(1), Cs(2), Bytes(4, 0)}))});
    Write("f.zarf", data);
    Write("f.zarf_index", IndexFileOf(data));
  }

  Bytes Cs(int n) { return Values(c_, n, 1000); }
  Bytes Ds(int n) { return Values(d_, n, 5000); }

  static Bytes Values(std::vector<int32_t>& written, int n, int32_t base) {
    Bytes out;
    for (int i = 0; i < n; ++i) {
      written.push_back(base + static_cast<int32_t>(written.size()));
      const Bytes one = I32s({written.back()});
      out.insert(out.end(), one.begin(), one.end());
    }
    return out;
  }

  // Reads every range of the channel through ZrfObjRawGet.
  void ExpectEveryRange(uint64_t h, const std::string& path, const std::vector<int32_t>& expected) {
    uint64_t obj = 0;
    ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT(path.c_str(), h, &obj));
    for (uint64_t first = 0; first <= expected.size(); ++first) {
      for (uint64_t count = 0; first + count <= expected.size(); ++count) {
        std::vector<int32_t> got(count + 1, -1);
        uint64_t n = count;
        ASSERT_EQ(0, ZrfObjRawGet_NT(got.data(), first, &n, h, obj, 1)) << first << "+" << count;
        ASSERT_EQ(count, n);
        got.resize(n);
        ASSERT_EQ(std::vector<int32_t>(expected.begin() + first, expected.begin() + first + count), got)
            << path << " from " << first << " count " << count;
      }
    }
  }

  std::vector<int32_t> c_, d_;
};

TEST_F(LoaderSpacedRunTest, ReadsEveryRangeAcrossRuns) {
  WriteFile();
  // Through the index file, then walking the data file.
  for (const bool withIndex : {true, false}) {
    SCOPED_TRACE(withIndex);
    if (!withIndex) std::remove(PathOf("f.zarf_index").c_str());
    uint64_t h = 0;
    ASSERT_EQ(0, Open("f.zarf", ZRF_OPEN_MODE_READ_ONLY, &h, ZRF_OPEN_FLAG_NO_INDEX_CREATE));
    uint32_t status = 0;
    ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, h));
    // c: run, other layout, run, the last segment's whole chunk (its
    // metadata moves it out of step) and partial chunk; d: run, last chunk.
    const auto& c = ObjOf(h, kC)->Indexes();
    ASSERT_EQ(5u, c.size());
    EXPECT_EQ(zrfIdx::kSpacedChunks, c[0]->kind);
    EXPECT_EQ(12u, c[0]->chunkCount);
    EXPECT_EQ(zrfIdx::kSpacedChunks, c[2]->kind);
    EXPECT_EQ(12u, c[2]->chunkCount);
    ASSERT_EQ(2u, ObjOf(h, kD)->Indexes().size());
    EXPECT_EQ(zrfIdx::kSpacedChunks, ObjOf(h, kD)->Indexes().front()->kind);
    ExpectEveryRange(h, kC, c_);
    ExpectEveryRange(h, kD, d_);

    // Buffered reading of both channels at once takes the same values.
    std::vector<int32_t> cv(c_.size(), -1), dv(d_.size(), -1);
    void* destinations[] = {cv.data(), dv.data()};
    ASSERT_EQ(0, ZrfFileBufReadMulti_NT(destinations, 0, 0, ZRF_COUNT_UNLIMITED, h));
    EXPECT_EQ(c_, cv);
    EXPECT_EQ(d_, dv);
    ASSERT_EQ(0, Close(h));
  }
}

}  // namespace

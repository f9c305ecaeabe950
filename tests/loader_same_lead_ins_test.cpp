#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "loader/zrfIndexSample.h"
#include "loader/zrfWalkState.h"
#include "model/zrfObj.h"
#include "support/loader_test_support.h"

// An index walk takes a stretch of segments whose lead-ins are the same
// bytes at once. Whatever ends a stretch (another lead-in, a sample point,
// the end of either file), the model is the one a walk of the data file
// builds, and the walk's state for walking on later is the one a walk of
// segment after segment leaves.

namespace {

const std::string kA = "/'g'/'a'";
const std::string kB = "/'g'/'b'";
constexpr int kRun = 40;

// Every object's indexes as the load left them.
std::string Describe(zrfFile& file) {
  std::ostringstream out;
  out << "incomplete " << file.indexUse.lastSegmentIncomplete << "\n";
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj == nullptr) continue;
    out << obj->Path() << "\n";
    for (const auto& idx : obj->Indexes()) {
      out << " kind " << idx->kind << " per " << idx->valuesPerChunk << " il " << idx->interleaved << " at "
          << idx->chunkPosition << " vs " << idx->valueStride << " cs " << idx->chunkStride << " n "
          << idx->chunkCount;
      for (uint64_t p : idx->chunkPositions) out << " p" << p;
      out << "\n";
    }
  }
  return out.str();
}

Bytes Raw(int values) {
  Bytes out;
  for (int i = 0; i < values; ++i) {
    const Bytes one = I32s({i});
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

Bytes OneChannel() { return Segment(kNewSegment, Meta().Obj(kA, Idx(3, 3)).Build(), Raw(3)); }
Bytes TwoChannels(uint32_t toc = kNewSegment) {
  return Segment(toc, Meta().Obj(kA, Idx(3, 3)).Obj(kB, Idx(3, 3)).Build(), Raw(6));
}
Bytes Plain(int values, uint32_t toc = TOC_HAS_RAW_DATA) { return Segment(toc, {}, Raw(values)); }

Bytes Repeat(const Bytes& first, const Bytes& next, int times) {
  Bytes out = first;
  for (int i = 0; i < times; ++i) out = Concat({out, next});
  return out;
}

struct Shape {
  const char* name;
  Bytes data;
  int cut;  // bytes the data file loses at its end
};

std::vector<Shape> Shapes() {
  const Bytes run = Repeat(OneChannel(), Plain(3), kRun);
  return {
      {"one channel", run, 0},
      {"a longer segment inside", Concat({Repeat(run, Plain(6), 1), Repeat({}, Plain(3), kRun)}), 0},
      {"a segment with less than a chunk inside", Concat({Repeat(run, Plain(2), 1), Repeat({}, Plain(3), kRun)}),
       0},
      {"two channels", Repeat(TwoChannels(), Plain(6), kRun), 0},
      {"interleaved", Repeat(TwoChannels(kNewSegment | TOC_INTERLEAVED),
                             Plain(6, TOC_HAS_RAW_DATA | TOC_INTERLEAVED), kRun), 0},
      {"no channel list", Repeat(Segment(kNewSegment, Meta().Obj("/", NoData()).Build(), {}), Plain(3), kRun), 0},
      {"data file cut inside the last segment", run, 5},
      {"data file cut inside the stretch", run, static_cast<int>(2 * Plain(3).size() + 5)},
  };
}

class LoaderSameLeadInsTest : public LoaderTest {
 protected:
  std::string Load(bool withIndex, bool* indexIgnored = nullptr) {
    if (!withIndex) std::remove(PathOf("f.zarf_index").c_str());
    uint64_t h = 0;
    const int32_t rc = Open("f.zarf", ZRF_OPEN_MODE_READ_ONLY, &h, ZRF_OPEN_FLAG_NO_INDEX_CREATE);
    EXPECT_EQ(0, rc);
    if (rc != 0) return "";
    if (indexIgnored != nullptr) *indexIgnored = FileOf(h).indexUse.ignoreIndex;
    const std::string described = Describe(FileOf(h));
    EXPECT_EQ(0, Close(h));
    return described;
  }
};

TEST_F(LoaderSameLeadInsTest, BuildsTheModelAWalkOfTheDataFileBuilds) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    Write("f.zarf", Bytes(shape.data.begin(), shape.data.end() - shape.cut));
    Write("f.zarf_index", IndexFileOf(shape.data));
    const std::string viaIndex = Load(true);
    EXPECT_EQ(Load(false), viaIndex);
  }
}

TEST_F(LoaderSameLeadInsTest, AnIndexFileThatDiffersInsideAStretchIsIgnored) {
  const Bytes data = Repeat(OneChannel(), Plain(3), kRun);
  const Bytes index = IndexFileOf(data);
  // Each damage is in one lead-in of the index file, in the middle of the
  // stretch, away from the segments the sample compares.
  const size_t inside = index.size() - 20 * LEAD_IN_SIZE;
  const struct {
    const char* name;
    uint8_t flip;
  } damages[] = {{"longer segment", 1}, {"shorter segment", 4}, {"far longer segment", 0x80}};
  const std::string expected = [&] {
    Write("f.zarf", data);
    return Load(false);
  }();
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    Bytes damaged = index;
    damaged[inside + NEXT_SEGMENT_OFFSET_POS] ^= damage.flip;
    Write("f.zarf", data);
    Write("f.zarf_index", damaged);
    bool indexIgnored = false;
    EXPECT_EQ(expected, Load(true, &indexIgnored));
    EXPECT_TRUE(indexIgnored);
  }
}

// The sample compares its segments with the data file also where they lie
// inside a stretch.
TEST_F(LoaderSameLeadInsTest, ComparesTheSampledSegmentsInsideAStretch) {
  const Bytes data = Repeat(OneChannel(), Plain(3), kRun);
  const Bytes index = IndexFileOf(data);
  const uint64_t firstInIndex = index.size() - kRun * LEAD_IN_SIZE;
  // The first of the evenly spread points.
  const uint64_t spreadAt = index.size() / (zrfIndexSample::kSpread + 1);
  const uint64_t sampled = 1 + (spreadAt - firstInIndex + LEAD_IN_SIZE - 1) / LEAD_IN_SIZE;
  const uint64_t stride = Plain(3).size();
  constexpr uint8_t kUnusedTocBit = 0x01;
  for (const uint64_t segment : {uint64_t{0}, sampled - 1, sampled, sampled + 1, uint64_t{kRun}}) {
    SCOPED_TRACE(segment);
    Bytes changed = data;
    changed[segment == 0 ? 4 : OneChannel().size() + (segment - 1) * stride + 4] ^= kUnusedTocBit;
    Write("f.zarf", changed);
    Write("f.zarf_index", index);
    bool indexIgnored = false;
    Load(true, &indexIgnored);
    const bool inSample = segment == 0 || segment == sampled || segment == uint64_t{kRun};
    EXPECT_EQ(inSample, indexIgnored);
  }
}

// The state a walk leaves samples the lead-ins at growing distances; a
// stretch merged at once samples the same ones.
TEST_F(LoaderSameLeadInsTest, MergingAStretchAtOnceSamplesTheSameLeadIns) {
  const Bytes first = OneChannel();
  const Bytes next = Plain(3);
  const int segments = 400;  // past several sample points
  Write("f.zarf", Repeat(first, next, segments - 1));
  uint64_t h = 0;
  ASSERT_EQ(0, Open("f.zarf", ZRF_OPEN_MODE_READ_ONLY, &h, ZRF_OPEN_FLAG_NO_INDEX_CREATE));
  zrfFile& file = FileOf(h);

  zrfWalkState each;
  zrfWalkState stretches;
  each.Start(file, false, true);
  stretches.Start(file, false, true);
  each.Merged(0, first.size(), false);
  stretches.Merged(0, first.size(), false);
  const uint64_t stride = next.size();
  uint64_t at = first.size();
  for (int i = 1; i < segments; ++i) each.Merged(at + (i - 1) * stride, at + i * stride, false);
  // Stretches of several lengths, one of them over more than one sample point.
  for (const uint64_t count : {1, 2, 57, 300, 39}) {
    stretches.MergedEvenly(at, stride, count);
    at += count * stride;
  }
  each.Ended(file, false);
  stretches.Ended(file, false);
  ASSERT_TRUE(each.CanGoOn());
  ASSERT_TRUE(stretches.CanGoOn());
  EXPECT_EQ(each.dataEnd(), stretches.dataEnd());

  // Changing the lead-in of a segment is noticed by both or by neither.
  const int fd = ::open(PathOf("f.zarf").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  int noticed = 0;
  for (int i = 0; i < segments; ++i) {
    const off_t tocAt = static_cast<off_t>(i == 0 ? 4 : first.size() + (i - 1) * stride + 4);
    uint8_t byte = 0;
    ASSERT_EQ(1, ::pread(fd, &byte, 1, tocAt));
    const uint8_t changed = byte ^ 0x80;
    ASSERT_EQ(1, ::pwrite(fd, &changed, 1, tocAt));
    const bool byEach = !each.LeadInsUnchanged(file);
    EXPECT_EQ(byEach, !stretches.LeadInsUnchanged(file)) << "segment " << i;
    noticed += byEach ? 1 : 0;
    ASSERT_EQ(1, ::pwrite(fd, &byte, 1, tocAt));
  }
  ::close(fd);
  EXPECT_GT(noticed, 3);
  EXPECT_LT(noticed, segments);
}

}  // namespace

// The lead-in walk of a rewrite: the segments it finds, and how few reads
// it takes for small segments, for large ones and for a second walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "maint/zrfLeadInScan.h"
#include "support/counting_handle_test_support.h"
#include "support/loader_test_support.h"
#include "support/maint_test_support.h"

namespace {

constexpr int kSegments = 200;

// `count` segments of one channel, each with `values` values after the first.
Bytes Segments(int count, int values) {
  const Bytes meta = Meta().Obj("/'g'", NoData()).Obj("/'g'/'a'", Idx(ZRF_TYPE_I32, values)).Build();
  Bytes all = Segment(kNewSegment, meta, Bytes(values * 4, 1));
  const Bytes next = Segment(TOC_HAS_RAW_DATA, {}, Bytes(values * 4, 2));
  for (int i = 1; i < count; ++i) all.insert(all.end(), next.begin(), next.end());
  return all;
}

class LeadInScanTest : public MaintTest {
 protected:
  CountingHandle& Open(const Bytes& bytes) {
    Write("run.zarf", bytes);
    EXPECT_NO_THROW(handle_.Open(PathOf("run.zarf"), zrfStreamMode::kRead));
    return handle_;
  }

  // Every segment start from `from` on.
  static std::vector<uint64_t> Walk(zrfLeadInScan& scan, uint64_t from) {
    scan.Seek(from);
    std::vector<uint64_t> starts;
    zrfSegmentSpan segment;
    while (scan.Next(&segment)) starts.push_back(segment.start);
    return starts;
  }

  CountingHandle handle_;
};

}  // namespace

TEST_F(LeadInScanTest, FewReadsForSmallAndLargeSegmentsAndNoneForASecondWalk) {
  struct Case {
    const char* name;
    int values;
    int firstWalkReads;
  } cases[] = {
      // A window holds many small segments; a large one gets its own read.
      {"Small", 2, kSegments / 20},
      {"Large", 1000, kSegments},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Segments(kSegments, c.values);
    CountingHandle& handle = Open(bytes);
    handle.positionedReads = 0;
    zrfLeadInScan scan(handle, bytes.size());
    scan.Remember();
    const std::vector<uint64_t> starts = Walk(scan, 0);
    ASSERT_EQ(static_cast<size_t>(kSegments), starts.size());
    const uint64_t length = (bytes.size() - starts[1]) / (kSegments - 1);
    for (int i = 1; i < kSegments; ++i) EXPECT_EQ(starts[1] + (i - 1) * length, starts[i]);
    EXPECT_LE(handle.positionedReads, c.firstWalkReads);
    EXPECT_EQ(0, handle.reads) << "the handle's own position is not used";

    const int afterFirst = handle.positionedReads;
    EXPECT_EQ(starts, Walk(scan, 0));
    const std::vector<uint64_t> tail(starts.begin() + kSegments / 2, starts.end());
    EXPECT_EQ(tail, Walk(scan, starts[kSegments / 2]));
    EXPECT_EQ(afterFirst, handle.positionedReads);
  }
}

TEST_F(LeadInScanTest, LeadInCutOffByTheEndFailsOnEveryWalk) {
  Bytes bytes = Segments(3, 2);
  const uint64_t whole = bytes.size();
  bytes.resize(bytes.size() + LEAD_IN_SIZE / 2, 0);
  CountingHandle& handle = Open(bytes);
  zrfLeadInScan scan(handle, bytes.size());
  scan.Remember();
  for (int walk = 0; walk < 2; ++walk) {
    scan.Seek(0);
    zrfSegmentSpan segment;
    EXPECT_EQ(ZRF_ERR_READ_FAILED, CodeOf([&] {
                while (scan.Next(&segment)) {
                }
              }));
    EXPECT_EQ(whole, scan.Position());
  }
}

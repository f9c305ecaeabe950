// A finished segment whose stated length runs past the end of the data file
// (a file cut off or copied in part): every value that lies wholly inside
// the file is delivered, at its place in the whole chunk, and the counts
// agree with what the readers deliver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_test_support.h"

namespace {

const char* kA = "/'g'/'a'";
const char* kB = "/'g'/'b'";

struct CutCase {
  const char* name;
  uint32_t toc;
  bool twoChannels;
  std::vector<int32_t> a;  // values of a that the cut file holds
  std::vector<int32_t> b;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutSegment : public E2eTest, public ::testing::WithParamInterface<CutCase> {
 protected:
  // The values a read delivers, which must be as many as the count says.
  std::vector<int32_t> Delivered(uint64_t h, const char* path) {
    const uint64_t id = Find(h, path);
    std::vector<int32_t> values(32);
    uint64_t count = values.size();
    EXPECT_EQ(ZrfObjRawGet_NT(values.data(), 0, &count, h, id, 1), 0);
    values.resize(count);
    EXPECT_EQ(Values<int32_t>(h, id), values) << path;
    return values;
  }
};

// Three chunks of three int32 values per channel are announced; the file
// ends 20 bytes into the raw data.
TEST_P(CutSegment, DeliversTheValuesThatAreThere) {
  const CutCase& c = GetParam();
  Meta meta;
  meta.Obj("/'g'", NoData()).Obj(kA, Idx(ZRF_TYPE_I32, 3));
  if (c.twoChannels) meta.Obj(kB, Idx(ZRF_TYPE_I32, 3));
  Bytes values;
  for (int32_t v = 1; v <= (c.twoChannels ? 18 : 9); ++v) {
    const Bytes one = I32s({v});
    values.insert(values.end(), one.begin(), one.end());
  }
  const Bytes whole = Segment(c.toc, meta.Build(), values);
  const size_t rawStart = whole.size() - values.size();
  Write("f.zarf", Bytes(whole.begin(), whole.begin() + rawStart + 20));

  uint64_t h = 0;
  ASSERT_EQ(Open("f.zarf", ZRF_OPEN_MODE_READ_ONLY, &h, ZRF_OPEN_FLAG_NO_INDEX_CREATE), 0);
  EXPECT_EQ(c.a, Delivered(h, kA));
  if (c.twoChannels) {
    EXPECT_EQ(c.b, Delivered(h, kB));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CutSegment,
    ::testing::Values(CutCase{"one_channel", kNewSegment, false, {1, 2, 3, 4, 5}, {}},
                      // a's chunk (1 2 3), then b's (4 5 6): 4 and 5 are there.
                      CutCase{"contiguous", kNewSegment, true, {1, 2, 3}, {4, 5}},
                      // Rows (1 2) (3 4) (5 6): a holds 1 3 5, b holds 2 4.
                      CutCase{"interleaved", kNewSegment | TOC_INTERLEAVED, true, {1, 3, 5}, {2, 4}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

}  // namespace

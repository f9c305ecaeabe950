// The progress of rewrites, as another thread sees it.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/zrfFile.h"
#include "support/loader_test_support.h"
#include "maint/zrfCompactWriter.h"
#include "maint/zrfMaintLoad.h"
#include "maint/zrfWorkFile.h"
#include "support/maint_test_support.h"

namespace {

// Drives rewrites through the public defragment calls and checks the progress recorded for each
// path, and at the end the deltas that loading and writing report. The switch and the recorded
// values are state shared by all calls, not tied to a handle, so TearDown turns the switch off
// before the base class cleans up. A rewrite records under the path it is given, and a reader
// polls with the same path. Reading a finished value of 1.0 uses it up, so the order and number of
// reads matter in these tests.
class ProgressTest : public MaintTest {
 protected:
  void TearDown() override {
    ZrfFileSetDefragmentProgressSwitch_NT(0);
    MaintTest::TearDown();
  }
  double Progress(const std::string& path) {
    // No progress is negative, so a call that succeeds without writing the value shows up as -1.
    double value = -1.0;
    EXPECT_EQ(ZrfFileGetDefragmentProgress_NT(path.c_str(), &value), 0);
    return value;
  }
};

TEST_F(ProgressTest, NothingIsReportedWhileTheSwitchIsOff) {
  WriteRecipe("run.zarf", {1, 20, false, 4713});
  ASSERT_EQ(ZrfFileSetDefragmentProgressSwitch_NT(0), 0);
  ASSERT_EQ(ZrfFileDefragmentU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str()), 0);
  // With the switch off the call still succeeds but leaves the output alone, so 42 has to survive.
  double value = 42.0;
  EXPECT_EQ(ZrfFileGetDefragmentProgress_NT(PathOf("run.zarf").c_str(), &value), 0);
  EXPECT_EQ(value, 42.0);
  // Nothing was recorded meanwhile either.
  ASSERT_EQ(ZrfFileSetDefragmentProgressSwitch_NT(1), 0);
  EXPECT_EQ(Progress(PathOf("run.zarf")), 0.0);
  EXPECT_EQ(ZrfFileGetDefragmentProgress_NT(PathOf("run.zarf").c_str(), nullptr), ZRF_ERR_INVALID_ARGUMENT);
}

TEST_F(ProgressTest, FinishedRewriteIsReportedOnce) {
  WriteRecipe("run.zarf", {1, 20, false, 4713});
  ASSERT_EQ(ZrfFileSetDefragmentProgressSwitch_NT(1), 0);
  EXPECT_EQ(Progress(PathOf("unknown.zarf")), 0.0);
  ASSERT_EQ(ZrfFileDefragmentU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str()), 0);
  EXPECT_EQ(Progress(PathOf("run.zarf")), 1.0);
  // The read of 1.0 removed the entry, so the path now reads like the unknown one above.
  EXPECT_EQ(Progress(PathOf("run.zarf")), 0.0);
}

TEST_F(ProgressTest, FailedRewriteStopsShortOfTheEnd) {
  // Two good pieces, then acquisition raw data that cannot be rewritten.
  const auto plain = [](const std::string& c, int32_t v) {
    return Segment(kNewSegment, Meta().Obj("/'g'/'" + c + "'", Idx(ZRF_TYPE_I32, 1)).Build(), I32s({v}));
  };
  Write("run.zarf", Concat({plain("a", 1), plain("b", 2),
                            Segment(kNewSegment, Meta().Obj("/'g'/'r'", Idx(ZRF_TYPE_VOREX_RAW, 4)).Build(), Bytes(8, 0))}));
  ASSERT_EQ(ZrfFileSetDefragmentProgressSwitch_NT(1), 0);
  // Limits of 1 make each segment its own piece. The first two are finished and counted before the
  // third fails.
  ASSERT_EQ(ZrfFileDefragmentExU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str(), 1, 1, 1, 1),
            ZRF_ERR_VOREX_REWRITE);
  const double left = Progress(PathOf("run.zarf"));
  EXPECT_GT(left, 0.0);
  EXPECT_LT(left, 0.99);
  // Not reported as finished: it stays until a rewrite finishes.
  EXPECT_EQ(Progress(PathOf("run.zarf")), left);
}

struct WatchCase {
  const char* name;
  uint64_t segmentLimit;
  uint64_t sizeThreshold;
};

class ProgressWatchTest : public ProgressTest, public ::testing::WithParamInterface<WatchCase> {};

const WatchCase kWatch[] = {
    {"Whole", 100000, 104857600},
    {"Piecewise", 10, 4096},
};

TEST_P(ProgressWatchTest, WatcherSeesProgressRiseToOne) {
  WriteRecipe("run.zarf", {4, 500, false, 4713});
  ASSERT_EQ(ZrfFileSetDefragmentProgressSwitch_NT(1), 0);
  const std::string path = PathOf("run.zarf");
  std::atomic<bool> done{false};
  std::vector<double> seen;
  // The watcher alone touches seen until the join, so the vector needs no lock.
  std::thread watcher([&] {
    for (;;) {
      // Read the flag first: the read after it is the last one.
      const bool last = done.load();
      double value = -1.0;
      if (ZrfFileGetDefragmentProgress_NT(path.c_str(), &value) != 0) return;
      seen.push_back(value);
      // It must stop at 1.0: that read used the entry up, and another would add a 0.0 and break
      // the rising order.
      if (value == 1.0 || last) return;
    }
  });
  const int32_t rc = ZrfFileDefragmentExU_NT(path.c_str(), PathOf("work").c_str(), GetParam().segmentLimit, 10,
                                             GetParam().sizeThreshold, 8192);
  done = true;
  // Join before any ASSERT, since an ASSERT returns from the test and destroying a joinable thread
  // terminates the program.
  watcher.join();
  ASSERT_EQ(rc, 0);
  ASSERT_FALSE(seen.empty());
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]) << "read " << i;
  EXPECT_GE(seen.front(), 0.0);
  EXPECT_EQ(seen.back(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Paths, ProgressWatchTest, ::testing::ValuesIn(kWatch),
                         [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, LoadAndWriteShareTheWeight) {
  WriteRecipe("run.zarf", {1, 300, false, 4713});
  std::vector<double> load;
  std::vector<double> write;
  std::vector<double>* into = &load;
  zrfMaintLoadRequest request;
  request.path = PathOf("run.zarf");
  request.flags = ZRF_OPEN_FLAG_UTF8;
  // The callback holds a reference to the pointer, so moving `into` later sends the deltas of the
  // write to the other list.
  request.progress = [&into](double delta) { into->push_back(delta); };
  request.weight = 0.5;
  std::unique_ptr<zrfFile> file = zrfMaintLoad(request);
  into = &write;
  zrfWorkFile work(PathOf("work"));
  zrfCompactOutput output;
  output.path = work.Path();
  output.version = 4713;
  zrfWriteCompact(*file, nullptr, output);

  const auto sum = [](const std::vector<double>& v) {
    double total = 0;
    for (double d : v) {
      EXPECT_GT(d, 0.0);
      total += d;
    }
    return total;
  };
  EXPECT_GT(load.size(), 1u);
  EXPECT_GT(write.size(), 1u);
  // A tenth of the weight goes to the load, 0.5 * 0.1 = 0.05, and the rest to the write, 0.5 * 0.9
  // = 0.45. The write gets its share without a callback of its own in the call.
  EXPECT_NEAR(sum(load), 0.05, 1e-9);
  EXPECT_NEAR(sum(write), 0.45, 1e-9);
}

}  // namespace

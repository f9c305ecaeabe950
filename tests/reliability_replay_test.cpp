// Every seed of the fuzz harnesses and every input in fuzz/regressions,
// run through the harnesses themselves: what once crashed a harness, or
// broke one of its checks, must not do so again. The sanitizer build
// catches the memory faults among them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/zrfFuzzInMemOpen.h"
#include "fuzz/zrfFuzzSeeds.h"
#include "fuzz/zrfFuzzSegmentDecode.h"

namespace {

namespace fs = std::filesystem;
using zrfFuzz::zrfBytes;

struct Harness {
  const char* name;  // also the directory of its regression inputs
  void (*run)(const uint8_t*, size_t);
  std::vector<zrfFuzz::zrfSeed> zrfFuzz::zrfHarnessSeeds::*seeds;
};

const Harness kHarnesses[] = {
    {"inmem_open", zrfFuzz::InMemOpen, &zrfFuzz::zrfHarnessSeeds::inMemOpen},
    {"segment_decode", zrfFuzz::SegmentDecode, &zrfFuzz::zrfHarnessSeeds::segmentDecode},
    {"data_index", zrfFuzz::DataIndex, &zrfFuzz::zrfHarnessSeeds::dataIndex},
    {"scaled_read", zrfFuzz::ScaledRead, &zrfFuzz::zrfHarnessSeeds::scaledRead},
};

const zrfFuzz::zrfHarnessSeeds& Seeds() {
  static const zrfFuzz::zrfHarnessSeeds seeds = zrfFuzz::HarnessSeeds();
  return seeds;
}

// fuzz/regressions beside tests/, found from the test data directory.
fs::path RegressionDir(const char* harness) {
  const char* data = std::getenv("ZARF_TEST_DATA");
  return fs::path(data != nullptr ? data : "tests/data").parent_path().parent_path() / "fuzz" / "regressions" / harness;
}

// Runs the input from a buffer of exactly its size, so that the sanitizer
// sees any read past its end.
void Replay(const Harness& h, const zrfBytes& bytes) {
  std::vector<uint8_t> exact(bytes.begin(), bytes.end());
  exact.shrink_to_fit();
  h.run(exact.empty() ? nullptr : exact.data(), exact.size());
}

class ReliabilityReplay : public ::testing::TestWithParam<Harness> {};

TEST(ReliabilitySeeds, EverySeedFileIsWrittenAndOpens) {
  Seeds();
  EXPECT_EQ(0, zrfFuzz::SeedFailures()) << "a call of the seed writers failed (see stderr)";
  for (const zrfFuzz::zrfSeedFile& f : zrfFuzz::SeedFiles()) {
    if (f.data.empty()) continue;
    SCOPED_TRACE(f.name);
    uint64_t file = ZRF_FILE_NONE;
    ASSERT_EQ(0, ZrfFileOpenInMemU_NT("seed.zarf", 0, reinterpret_cast<const char*>(f.data.data()), f.data.size(),
                                      &file));
    uint64_t objects = 0;
    EXPECT_EQ(0, ZrfFileGetObjCnt_NT(&objects, file));
    EXPECT_GE(objects, 1u);
    EXPECT_EQ(0, ZrfFileClose_NT(file));
  }
}

TEST_P(ReliabilityReplay, SeedsAndRegressionInputsPass) {
  const Harness& h = GetParam();
  const std::vector<zrfFuzz::zrfSeed>& seeds = Seeds().*h.seeds;
  EXPECT_FALSE(seeds.empty());
  for (const zrfFuzz::zrfSeed& seed : seeds) {
    SCOPED_TRACE("seed " + seed.name);
    Replay(h, seed.bytes);
  }
  const fs::path dir = RegressionDir(h.name);
  if (!fs::is_directory(dir)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE("regression " + entry.path().string());
    Replay(h, zrfFuzz::ReadBytes(entry.path().string()));
  }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, ReliabilityReplay, ::testing::ValuesIn(kHarnesses),
                         [](const ::testing::TestParamInfo<Harness>& info) { return std::string(info.param.name); });

}  // namespace

// Waveform timing properties of a channel that lost values.
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "format/zrfIdx.h"
#include "model/zrfObj.h"
#include "model/zrfPropString.h"
#include "format/zrfTypeTable.h"
#include "support/io_test_support.h"
#include "scaling/zrfWaveformTiming.h"

namespace {

// Cuts a channel from 100 values to 90 and checks how its timing properties follow. Each case sets
// up the properties, builds an index that describes the kept values, and calls
// zrfAdjustWaveformTiming with the old count and a mode: 0 drops values at the start, 1 at the
// end. Only a cut at the start moves the offset and the time stamp, while the sample count is
// lowered in either mode. The later tests cover an absent offset, a missing index, counts too
// large for the sample property, and properties of unexpected types.
struct TimingCase {
  const char* name;
  uint32_t mode;
  bool withStartTime;
  std::optional<double> increment;
  const char* axis;  // "KX_ExpXDimension", or null
  int32_t samplesBefore;
  // Expected after 100 values became 90.
  int32_t samples;
  double offset;
  int64_t stampSeconds;
};

// Ten values are lost, so a step of 0.5 moves the start by 10 * 0.5 = 5 seconds, from 1000 to
// 1005. On the axis "f" the step is 1 / 0.5 = 2, which gives 20 and 1020. A sample count is only
// ever lowered to the kept count, so 50 stays 50.
const TimingCase kCases[] = {
    {"FromTheStart", 0, true, 0.5, nullptr, 100, 90, 5.0, 1005},
    {"FromTheEnd", 1, true, 0.5, nullptr, 100, 90, 0.0, 1000},
    {"FrequencyAxisTakesTheReciprocal", 0, true, 0.5, "f", 100, 90, 20.0, 1020},
    {"OtherAxisKeepsTheStep", 0, true, 0.5, "t", 100, 90, 5.0, 1005},
    {"SamplesNeedTheStartTime", 0, false, 0.5, nullptr, 100, 100, 5.0, 1005},
    {"SamplesBelowTheCountStay", 0, true, 0.5, nullptr, 50, 50, 5.0, 1005},
    {"NoIncrementNoMove", 0, true, std::nullopt, nullptr, 100, 90, 0.0, 1000},
};

template <typename T>
void Set(zrfObj& obj, const std::string& name, zrfDataType type, const T& value) {
  // The cursor covers the raw bytes of the value, so T must have the size and layout that `type`
  // is read with.
  zrfCursor cursor(&value, sizeof value);
  obj.SetProp(name, type, cursor);
}

template <typename T>
T Get(const zrfObj& obj, const std::string& name) {
  T value{};
  // The property must exist, as the result of FindProp is used unchecked, and T must match its
  // stored type because GetValue writes straight into it.
  obj.PropAt(obj.FindProp(name)).GetValue(&value);
  return value;
}

class WaveformTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(WaveformTimingTest, FollowsTheCut) {
  const TimingCase& c = GetParam();
  zrfObj channel("/'g'/'c'");
  Set<int32_t>(channel, "wf_samples", zrfTypeI32, c.samplesBefore);
  if (c.withStartTime) Set(channel, "wf_start_time", zrfTypeTimestamp, zrfTime{0, 1000});
  if (c.increment) Set(channel, "wf_increment", zrfTypeF64, *c.increment);
  if (c.axis != nullptr) channel.PutProp(std::make_unique<zrfPropString>("KX_ExpXDimension", c.axis));
  Set(channel, "wf_start_offset", zrfTypeF64, 0.0);
  Set(channel, "KX_ExpTimeStamp", zrfTypeTimestamp, zrfTime{0, 1000});

  // One chunk of 90 values: the kept count is values per chunk times chunks, so chunkCount has to
  // be set as well.
  zrfIdx kept(zrfTypeF64, 90);
  kept.chunkCount = 1;
  zrfAdjustWaveformTiming(channel, &kept, 100, c.mode);

  EXPECT_EQ(Get<int32_t>(channel, "wf_samples"), c.samples);
  EXPECT_EQ(Get<double>(channel, "wf_start_offset"), c.offset);
  EXPECT_EQ(Get<zrfTime>(channel, "KX_ExpTimeStamp").seconds, c.stampSeconds);
  EXPECT_EQ(Get<zrfTime>(channel, "KX_ExpTimeStamp").fraction, 0u);
  if (c.withStartTime) {
    // The start time itself never moves; the shift goes into the offset and the time stamp.
    EXPECT_EQ(Get<zrfTime>(channel, "wf_start_time").seconds, 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, WaveformTimingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// A missing offset is created only for a real shift, here 10 * 0.5 = 5. A cut at the end, no
// increment or an increment of zero shifts by nothing and must not leave a new property behind.
TEST(WaveformTiming, AnAbsentOffsetIsWrittenWhenTheStartMoves) {
  struct Case {
    const char* name;
    uint32_t mode;
    std::optional<double> increment;
    std::optional<double> offset;  // afterwards; none: still absent
  } cases[] = {
      {"FromTheStart", 0, 0.5, 5.0},
      {"FromTheEnd", 1, 0.5, std::nullopt},
      {"NoIncrement", 0, std::nullopt, std::nullopt},
      {"ZeroIncrement", 0, 0.0, std::nullopt},
  };
  for (const Case& c : cases) {
    zrfObj channel("/'g'/'c'");
    if (c.increment) Set(channel, "wf_increment", zrfTypeF64, *c.increment);
    zrfIdx kept(zrfTypeF64, 90);
    kept.chunkCount = 1;
    zrfAdjustWaveformTiming(channel, &kept, 100, c.mode);
    const bool has = channel.FindProp("wf_start_offset") != zrfObj::npos;
    EXPECT_EQ(has, c.offset.has_value()) << c.name;
    if (has && c.offset) {
      EXPECT_EQ(Get<double>(channel, "wf_start_offset"), *c.offset) << c.name;
    }
  }
}

TEST(WaveformTiming, NothingWithoutAnIndex) {
  zrfObj channel("/'g'/'c'");
  Set(channel, "wf_start_offset", zrfTypeF64, 1.5);
  Set(channel, "wf_increment", zrfTypeF64, 0.5);
  zrfAdjustWaveformTiming(channel, nullptr, 100, 0);
  EXPECT_EQ(Get<double>(channel, "wf_start_offset"), 1.5);
}

TEST(WaveformTiming, CountBeyond32BitsFailsWhileSamplesAreCut) {
  zrfObj channel("/'g'/'c'");
  zrfIdx kept(zrfTypeU8, 1ull << 32);
  kept.chunkCount = 1;
  // Without the sample properties there is nothing to cut.
  EXPECT_EQ(CodeOf([&] { zrfAdjustWaveformTiming(channel, &kept, 1ull << 33, 1); }), 0);
  // Now both properties that the sample cut needs are there. The kept count of 2^32 does not fit
  // the 32-bit sample property, and the call fails even though 7 is already below it.
  Set<int32_t>(channel, "wf_samples", zrfTypeI32, 7);
  Set(channel, "wf_start_time", zrfTypeTimestamp, zrfTime{0, 0});
  EXPECT_EQ(CodeOf([&] { zrfAdjustWaveformTiming(channel, &kept, 1ull << 33, 1); }), ZRF_ERR_INVALID_ARGUMENT);
}

// The increment and the cut would give an offset of 5 and act on the samples, but both properties
// hold strings here and are left as they are. The casts below throw if either was replaced by a
// property of another type.
TEST(WaveformTiming, PropertiesOfOtherTypesStay) {
  zrfObj channel("/'g'/'c'");
  channel.PutProp(std::make_unique<zrfPropString>("wf_start_offset", "zero"));
  channel.PutProp(std::make_unique<zrfPropString>("wf_samples", "many"));
  Set(channel, "wf_start_time", zrfTypeTimestamp, zrfTime{0, 0});
  Set(channel, "wf_increment", zrfTypeF64, 0.5);
  zrfIdx kept(zrfTypeF64, 90);
  kept.chunkCount = 1;
  zrfAdjustWaveformTiming(channel, &kept, 100, 0);
  EXPECT_EQ(dynamic_cast<const zrfPropString&>(channel.PropAt(channel.FindProp("wf_start_offset"))).Value(), "zero");
  EXPECT_EQ(dynamic_cast<const zrfPropString&>(channel.PropAt(channel.FindProp("wf_samples"))).Value(), "many");
}

}  // namespace

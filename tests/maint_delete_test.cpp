// Deleting leading or trailing values of channels by rewriting the file.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/maint_test_support.h"

namespace {

// Deletes values from the start or end of chosen channels and compares the rewritten file with the
// sample it came from. WriteSample builds the file, Delete rewrites it through a work path, and
// snapshots read back values, properties and object order. The cases cover the shift of waveform
// timing, the removal of emptied channels and groups, string data, the piecewise rewrite and
// refused requests.
constexpr uint64_t kAll = ZRF_COUNT_UNLIMITED;
// The second member holds the seconds: the timing cases expect 1000 wherever the stamp has not
// moved.
const zrfTimestamp kStamp{0, 1000};

class DeleteTest : public MaintTest {
 protected:
  // /'g' holds 'a' (100 doubles 0 .. 99, with waveform timing) and 'b'
  // (100 int32 1000 .. 1099), /'h' holds 'c' (3 int32) and 's' (strings);
  // written in ten flushes.
  void WriteSample() {
    uint64_t h = ZRF_FILE_NONE;
    ASSERT_EQ(Open("run.zarf", ZRF_OPEN_MODE_CREATE, &h), 0);
    for (int flush = 0; flush < 10; ++flush) {
      Create(h, "/'g'");
      Create(h, "/'h'");
      const uint64_t a = Create(h, "/'g'/'a'");
      const uint64_t b = Create(h, "/'g'/'b'");
      // Properties and the short channels 'c' and 's' are written in the first round only, while
      // 'a' and 'b' grow by ten values in each round.
      if (flush == 0) {
        SetProp<double>(h, a, "wf_start_offset", ZRF_TYPE_F64, 0.0);
        SetProp<double>(h, a, "wf_increment", ZRF_TYPE_F64, 0.5);
        SetProp<int32_t>(h, a, "wf_samples", ZRF_TYPE_I32, 100);
        SetProp<zrfTimestamp>(h, a, "wf_start_time", ZRF_TYPE_TIMESTAMP, kStamp);
        SetProp<zrfTimestamp>(h, a, "KX_ExpTimeStamp", ZRF_TYPE_TIMESTAMP, kStamp);
        SetRaw(h, Create(h, "/'h'/'c'"), ZRF_TYPE_I32, std::vector<int32_t>{7, 8, 9});
        SetStrings(h, Create(h, "/'h'/'s'"), {"one", "", "three", "four"});
      }
      std::vector<double> av;
      std::vector<int32_t> bv;
      for (int k = 0; k < 10; ++k) {
        // Each value equals its index in the channel, so the surviving numbers show exactly which
        // end was cut.
        av.push_back(flush * 10 + k);
        bv.push_back(1000 + flush * 10 + k);
      }
      SetRaw(h, a, ZRF_TYPE_F64, av);
      SetRaw(h, b, ZRF_TYPE_I32, bv);
      ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
    }
    ASSERT_EQ(Close(h), 0);
  }

  // An empty channel list is passed as null with a count of 0, which stands for every channel of
  // the group. The default limits suit the ordinary rewrite; the piecewise test lowers both.
  int32_t Delete(const char* group, std::vector<const char*> channels, uint32_t position, uint64_t count,
                 uint32_t keepEmptied, uint64_t segmentLimit = 100000, uint64_t sizeThreshold = 104857600) {
    return ZrfFileDataDeleteU_NT(PathOf("run.zarf").c_str(), PathOf("work").c_str(), group,
                                 channels.empty() ? nullptr : channels.data(), static_cast<int32_t>(channels.size()),
                                 position, count, keepEmptied, segmentLimit, 100000, sizeThreshold, 1073741824);
  }

  // A property of the rewritten file's channel, read back through the file.
  template <typename T>
  T PropIn(const MaintSnapshot& s, const std::string& path, const std::string& name) {
    for (const auto& prop : s.objects.at(path).props) {
      if (prop.first != name) continue;
      T value{};
      // The value is taken from the last bytes of the property record, so the name and type in
      // front of it need no parsing. This works for fixed-size types only.
      std::memcpy(&value, prop.second.data() + prop.second.size() - sizeof(T), sizeof(T));
      return value;
    }
    ADD_FAILURE() << name << " missing";
    return T{};
  }

  static std::vector<double> Doubles(const Bytes& bytes) {
    std::vector<double> out(bytes.size() / sizeof(double));
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }
  static std::vector<double> Range(int from, int to) {
    std::vector<double> out;
    for (int v = from; v < to; ++v) out.push_back(v);
    return out;
  }
};

struct TimingCase {
  const char* name;
  uint32_t position;
  double startOffset;
  int64_t stampSeconds;
};

class DeleteTimingTest : public DeleteTest, public ::testing::WithParamInterface<TimingCase> {};

// Ten values at an increment of 0.5 span 5.0, so cutting at the start moves the offset from 0.0 to
// 5.0 and the stamp from 1000 to 1005 seconds. Cutting at the end moves neither.
const TimingCase kTiming[] = {
    {"FromTheStart", ZRF_DELETE_AT_START, 5.0, 1005},
    {"FromTheEnd", ZRF_DELETE_AT_END, 0.0, 1000},
    // Another value than 0 and 1 removes leading values but moves nothing.
    {"FromTheStartInPlace", 2, 0.0, 1000},
};

TEST_P(DeleteTimingTest, CutsTheChannelAndMovesItsTiming) {
  const TimingCase& c = GetParam();
  WriteSample();
  const MaintSnapshot before = Snapshot("run.zarf");
  ASSERT_EQ(Delete("g", {"a"}, c.position, 10, 0), 0);

  const MaintSnapshot after = Snapshot("run.zarf");
  const bool atEnd = c.position == ZRF_DELETE_AT_END;
  EXPECT_EQ(Doubles(after.objects.at("/'g'/'a'").values), atEnd ? Range(0, 90) : Range(10, 100));
  EXPECT_EQ(PropIn<double>(after, "/'g'/'a'", "wf_start_offset"), c.startOffset);
  EXPECT_EQ(PropIn<int32_t>(after, "/'g'/'a'", "wf_samples"), 90);
  EXPECT_EQ(PropIn<zrfTimestamp>(after, "/'g'/'a'", "KX_ExpTimeStamp").seconds, c.stampSeconds);
  // KX_ExpTimeStamp follows the cut, but wf_start_time stays put in all three cases; the shift of
  // the waveform itself is carried by wf_start_offset.
  EXPECT_EQ(PropIn<zrfTimestamp>(after, "/'g'/'a'", "wf_start_time").seconds, 1000);
  for (const char* untouched : {"/'g'/'b'", "/'h'/'c'", "/'h'/'s'", "/'g'", "/'h'"}) {
    EXPECT_TRUE(after.objects.at(untouched) == before.objects.at(untouched)) << untouched;
  }
  EXPECT_EQ(Fragmented("run.zarf"), -1);
}

INSTANTIATE_TEST_SUITE_P(Positions, DeleteTimingTest, ::testing::ValuesIn(kTiming),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

struct EmptyCase {
  const char* name;
  std::vector<const char*> channels;
  uint32_t keepEmptied;
  // Listed in sorted order, because the test sorts the paths it finds before comparing.
  std::vector<std::string> paths;  // what the file holds afterwards
};

class DeleteAllTest : public DeleteTest, public ::testing::WithParamInterface<EmptyCase> {};

// The group disappears only when none of its channels is left: naming 'b' alone keeps it, naming
// both 'a' and 'b' removes it just as an empty list does. With keepEmptied set, nothing is
// dropped.
const EmptyCase kEmpty[] = {
    {"EveryChannelGoesWithItsGroup", {}, 0, {"/'h'", "/'h'/'c'", "/'h'/'s'"}},
    {"EveryChannelKept", {}, 1, {"/'g'", "/'g'/'a'", "/'g'/'b'", "/'h'", "/'h'/'c'", "/'h'/'s'"}},
    {"OneChannelGoesTheGroupStays", {"b"}, 0, {"/'g'", "/'g'/'a'", "/'h'", "/'h'/'c'", "/'h'/'s'"}},
    {"BothNamedGoWithTheGroup", {"a", "b"}, 0, {"/'h'", "/'h'/'c'", "/'h'/'s'"}},
};

TEST_P(DeleteAllTest, AllOnesRemovesEveryValue) {
  const EmptyCase& c = GetParam();
  WriteSample();
  ASSERT_EQ(Delete("g", c.channels, ZRF_DELETE_AT_START, kAll, c.keepEmptied), 0);
  const MaintSnapshot after = Snapshot("run.zarf");
  std::vector<std::string> paths = after.order;
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, c.paths);
  if (c.keepEmptied != 0) {
    // The channels keep their data type, with no values.
    EXPECT_EQ(after.objects.at("/'g'/'a'").type, static_cast<uint32_t>(ZRF_TYPE_F64));
    EXPECT_TRUE(after.objects.at("/'g'/'a'").values.empty());
    EXPECT_EQ(after.objects.at("/'g'/'b'").type, static_cast<uint32_t>(ZRF_TYPE_I32));
  }
}

INSTANTIATE_TEST_SUITE_P(Emptied, DeleteAllTest, ::testing::ValuesIn(kEmpty),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.name); });

TEST_F(DeleteTest, AnAbsentStartOffsetIsWrittenSoValuesKeepTheirTimes) {
  uint64_t h = ZRF_FILE_NONE;
  ASSERT_EQ(Open("run.zarf", ZRF_OPEN_MODE_CREATE, &h), 0);
  Create(h, "/'g'");
  const uint64_t a = Create(h, "/'g'/'a'");
  SetProp<double>(h, a, "wf_increment", ZRF_TYPE_F64, 0.5);
  SetRaw(h, a, ZRF_TYPE_F64, Range(0, 100));
  ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
  ASSERT_EQ(Close(h), 0);

  ASSERT_EQ(Delete("g", {"a"}, ZRF_DELETE_AT_START, 10, 0), 0);
  const MaintSnapshot after = Snapshot("run.zarf");
  // Value 10 was at 5 s and stays there.
  EXPECT_EQ(Doubles(after.objects.at("/'g'/'a'").values), Range(10, 100));
  EXPECT_EQ(PropIn<double>(after, "/'g'/'a'", "wf_start_offset"), 5.0);
}

// The second deletion works on the result of the first: one, empty, three, four becomes three,
// four and then three. The empty string counts as a value.
TEST_F(DeleteTest, StringsKeepTheirTail) {
  WriteSample();
  ASSERT_EQ(Delete("h", {"s"}, ZRF_DELETE_AT_START, 2, 0), 0);
  EXPECT_EQ(Snapshot("run.zarf").objects.at("/'h'/'s'").strings, (std::vector<std::string>{"three", "four"}));
  ASSERT_EQ(Delete("h", {"s"}, ZRF_DELETE_AT_END, 1, 0), 0);
  EXPECT_EQ(Snapshot("run.zarf").objects.at("/'h'/'s'").strings, std::vector<std::string>{"three"});
}

TEST_F(DeleteTest, PiecewiseRewriteCutsInTheSecondPass) {
  WriteSample();
  // Every segment counts, every threshold is passed: the file goes piecewise.
  ASSERT_EQ(Delete("g", {"a", "b"}, ZRF_DELETE_AT_START, 25, 0, 1, 1), 0);
  const MaintSnapshot after = Snapshot("run.zarf");
  EXPECT_EQ(Doubles(after.objects.at("/'g'/'a'").values), Range(25, 100));
  // 100 values less 25 leaves 75. The offset checked next is 25 times 0.5, or 12.5.
  EXPECT_EQ(after.objects.at("/'g'/'b'").values.size(), 75 * sizeof(int32_t));
  EXPECT_EQ(PropIn<double>(after, "/'g'/'a'", "wf_start_offset"), 12.5);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"run.zarf", "run.zarf_index"}));
}

TEST_F(DeleteTest, BadRequestsLeaveTheFile) {
  WriteSample();
  Snapshot("run.zarf");  // the index file exists from here on
  const Bytes data = Read("run.zarf");
  const Bytes index = Read("run.zarf_index");
  struct {
    const char* group;
    std::vector<const char*> channels;
    int32_t code;
  } cases[] = {
      {nullptr, {}, ZRF_ERR_INVALID_ARGUMENT},
      {"", {}, ZRF_ERR_INVALID_ARGUMENT},
      {"none", {}, ZRF_ERR_OBJECT_NOT_FOUND},
      {"g", {"a", "none"}, ZRF_ERR_OBJECT_NOT_FOUND},
      {"g", {"a", nullptr}, ZRF_ERR_INVALID_ARGUMENT},
  };
  // One unknown or null channel refuses the whole request, so the valid 'a' named beside it must
  // not be cut either. The listing also shows that no work file stays behind.
  for (const auto& c : cases) {
    EXPECT_EQ(Delete(c.group, c.channels, ZRF_DELETE_AT_START, 1, 0), c.code) << (c.group ? c.group : "null");
    EXPECT_EQ(Read("run.zarf"), data);
    EXPECT_EQ(Read("run.zarf_index"), index);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"run.zarf", "run.zarf_index"}));
  }
}

}  // namespace

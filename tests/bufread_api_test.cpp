// Buffered reading through the exported functions, on files the writer
// made: listing what a file holds, following a file while it grows, and
// reading many channels in one pass.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/api_file_test_support.h"
#include "model/zrfFile.h"
#include "support/counting_handle_test_support.h"
#include "registry/zrfHandleRegistry.h"
#include "zarf.h"

namespace {

// Copies the text and gives the library's memory back; null becomes an empty string. Only the
// local copy of the pointer is set to null, so the caller must not use its own again.
std::string TakeString(char* s) {
  std::string out = s != nullptr ? s : "";
  ZrfMemFree_NT(reinterpret_cast<void**>(&s));
  return out;
}

class BufApi : public ApiFileTest {
 protected:
  // Each handle of a test opens this one file, which is how a reader comes to see what the writer
  // flushed.
  uint64_t Open(uint32_t mode) { return OpenFile("run.zarf", mode); }

  // Adds the values from up to but not including to, so 0, 5 gives five values, 0 to 4. The end
  // must not lie below the start, or the size would wrap to a huge number. Readers get the values
  // only after the caller's flush.
  static void Append(uint64_t h, const std::string& path, int32_t from, int32_t to) {
    std::vector<int32_t> values(static_cast<size_t>(to - from));
    std::iota(values.begin(), values.end(), from);
    ASSERT_EQ(0, ZrfObjRawSet_NT(ZRF_TYPE_I32, values.size(), values.data(), h, Obj(h, path)));
  }

  static std::vector<uint64_t> SelectedIds(uint64_t h) {
    std::vector<uint64_t> ids;
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfFileBufGetFirstObjId_NT(&id, h));
    // The walk passes the current id to get the next one and ends at ZRF_OBJ_NONE, which the first
    // call also gives if nothing is selected.
    while (id != ZRF_OBJ_NONE) {
      ids.push_back(id);
      EXPECT_EQ(0, ZrfFileBufGetNextObjId_NT(&id, h, id));
    }
    return ids;
  }

  static std::string PathOfObj(uint64_t h, uint64_t id) {
    char* path = nullptr;
    EXPECT_EQ(0, ZrfFileBufGetObjPathU_NT(&path, h, id));
    return TakeString(path);
  }

  // Puts a counting handle in place of the file's data handle; returns the
  // original, which the caller puts back before closing.
  static std::unique_ptr<zrfFileHandle> CountReads(uint64_t h, CountingHandle** counting) {
    zrfFile* file = zrfRegistry().FindFile(h);
    auto handle = std::make_unique<CountingHandle>();
    EXPECT_NO_THROW(handle->Open(file->io.dataPath, zrfStreamMode::kRead));
    *counting = handle.get();
    std::unique_ptr<zrfFileHandle> original = std::move(file->io.dataHandle);
    // The file now owns the counting handle, so the caller's raw pointer to it is good only until
    // the original is put back.
    file->io.dataHandle = std::move(handle);
    return original;
  }
};

TEST_F(BufApi, ReadOnlyReaderListsAndReadsEverything) {
  {
    // The block closes the writer before the reader opens, so this test reads a finished file.
    const uint64_t w = Open(ZRF_OPEN_MODE_CREATE);
    const int32_t rate = 100;
    ASSERT_EQ(0, ZrfPropSetU_NT("rate", ZRF_TYPE_I32, &rate, w, Obj(w, "/'g1'")));
    ASSERT_EQ(0, ZrfPropSetU_NT("unit", ZRF_TYPE_STRING, "V", w, Obj(w, "/'g1'/'a'")));
    Append(w, "/'g1'/'a'", 0, 5);
    Append(w, "/'g1'/'b'", 100, 103);
    Obj(w, "/'g2'");
    // An apostrophe inside a name is doubled in a path; the channel list below gives the plain
    // name, it's.
    Append(w, "/'g2'/'it''s'", 200, 202);
    ASSERT_EQ(0, ZrfFileBufFlush_NT(1, w));
    Append(w, "/'g1'/'a'", 5, 8);
    ASSERT_EQ(0, ZrfFileBufFlush_NT(1, w));
    Close(w);
  }

  const uint64_t r = Open(ZRF_OPEN_MODE_READ_ONLY);
  // Starts at 9 so that the 0 checked below must have been written by the call.
  uint32_t status = 9;
  ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, r));
  EXPECT_EQ(0u, status);

  std::vector<std::string> paths;
  for (uint64_t id : SelectedIds(r)) paths.push_back(PathOfObj(r, id));
  // The groups are listed too, among them /'g2', which has no values or properties, while the
  // channel names further down leave groups out.
  EXPECT_EQ((std::vector<std::string>{"/'g1'", "/'g1'/'a'", "/'g1'/'b'", "/'g2'", "/'g2'/'it''s'"}), paths);

  char** names = nullptr;
  uint64_t count = 0;
  ASSERT_EQ(0, ZrfFileBufListChannelNamesU_NT(&names, &count, r));
  std::vector<std::string> channels;
  for (uint64_t i = 0; i < count; ++i) channels.push_back(TakeString(names[i]));
  // The strings and the array holding them are separate allocations: each string is freed in the
  // loop, the array last.
  ZrfMemFree_NT(reinterpret_cast<void**>(&names));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "it's"}), channels);

  // The listed ids are the handle's object ids: properties and values are
  // read through them.
  uint64_t g1 = ZRF_OBJ_NONE, a = ZRF_OBJ_NONE;
  ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/'g1'", r, &g1));
  ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/'g1'/'a'", r, &a));
  uint64_t prop = ZRF_OBJ_NONE;
  ASSERT_EQ(0, ZrfPropGetIdByNameU_NT("rate", &prop, r, g1));
  int32_t rate = 0;
  ASSERT_EQ(0, ZrfPropGetU_NT(&rate, r, g1, prop));
  EXPECT_EQ(100, rate);
  ASSERT_EQ(0, ZrfPropGetIdByNameU_NT("unit", &prop, r, a));
  char* unit = nullptr;
  ASSERT_EQ(0, ZrfPropGetU_NT(&unit, r, a, prop));
  EXPECT_EQ("V", TakeString(unit));

  // One buffer per channel, in listing order, each with room for the longest channel, 8 values.
  // The -1 filler shows that every channel stops at its own length, 8, 3 and 2, without touching
  // the rest.
  std::vector<int32_t> av(10, -1), bv(10, -1), cv(10, -1);
  void* destinations[] = {av.data(), bv.data(), cv.data()};
  ASSERT_EQ(0, ZrfFileBufReadMulti_NT(destinations, 0, 0, ZRF_COUNT_UNLIMITED, r));
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, -1, -1}), av);
  EXPECT_EQ((std::vector<int32_t>{100, 101, 102, -1, -1, -1, -1, -1, -1, -1}), bv);
  EXPECT_EQ((std::vector<int32_t>{200, 201, -1, -1, -1, -1, -1, -1, -1, -1}), cv);

  std::vector<int32_t> direct(8);
  // The count goes in as the room in the buffer and comes back as the number of values read.
  count = 8;
  ASSERT_EQ(0, ZrfObjRawGet_NT(direct.data(), 0, &count, r, a, 1));
  EXPECT_EQ(8u, count);
  EXPECT_TRUE(std::equal(direct.begin(), direct.end(), av.begin()));
}

TEST_F(BufApi, FollowerSeesEveryValueOnceWhileTheFileGrows) {
  const uint64_t w = Open(ZRF_OPEN_MODE_CREATE);
  Append(w, "/'g'/'c'", 0, 3);
  ASSERT_EQ(0, ZrfFileBufFlush_NT(1, w));
  const uint64_t r = Open(ZRF_OPEN_MODE_READ_ONLY);
  // Narrows the selection to one channel, so the multi read below needs just one destination.
  ASSERT_EQ(0, ZrfFileBufFilterAddU_NT("/'g'/'c'", ZRF_FILTER_EXACT_PATH, r));

  std::vector<int32_t> seen;
  int32_t next = 3;
  for (int round = 0; round < 12; ++round) {
    if (round > 0) {
      // Rounds of different sizes, some appended to the last segment.
      const int32_t n = 1 + (round * 7) % 5;
      // The batch size stays between 1 and 5: round 1 adds 1 + 7 % 5 = 3 values, round 2 adds 1 +
      // 14 % 5 = 5, and round 5 just one.
      Append(w, "/'g'/'c'", next, next + n);
      next += n;
      ASSERT_EQ(0, ZrfFileBufFlush_NT(round % 3 == 0 ? 2 : 1, w));
      // 0 means yes and -1 no: the reader is behind the file, while the writer that made the
      // change is not.
      EXPECT_EQ(0, ZrfFileBufIsOutdated_NT(r));
      EXPECT_EQ(-1, ZrfFileBufIsOutdated_NT(w));
    }
    uint32_t status = 0;
    // The reader has to take in the new state of the file before it asks for values; in round 0
    // this is its first load.
    ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, r));
    // 64 places are ample for at most 5 new values in a round, and -1 can mark the end because the
    // written values are not negative.
    std::vector<int32_t> got(64, -1);
    void* destinations[] = {got.data()};
    // Starts at the number of values already seen, so only new ones are requested. A value lost or
    // delivered twice would upset the count checked below.
    ASSERT_EQ(0, ZrfFileBufReadMulti_NT(destinations, 0, seen.size(), ZRF_COUNT_UNLIMITED, r));
    for (int32_t v : got) {
      if (v == -1) break;
      seen.push_back(v);
    }
    ASSERT_EQ(static_cast<size_t>(next), seen.size()) << "round " << round;
  }
  std::vector<int32_t> expected(static_cast<size_t>(next));
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(expected, seen);
}

TEST_F(BufApi, MultiReadMergesTouchingChunksAndCutsRunsAcrossSegments) {
  {
    const uint64_t w = Open(ZRF_OPEN_MODE_CREATE);
    // One segment: the chunks of a, b and c lie back to back.
    Append(w, "/'g'/'a'", 0, 10);
    Append(w, "/'g'/'b'", 100, 110);
    Append(w, "/'g'/'c'", 200, 210);
    ASSERT_EQ(0, ZrfFileBufFlush_NT(1, w));
    // Two more segments of a alone.
    Append(w, "/'g'/'a'", 10, 20);
    ASSERT_EQ(0, ZrfFileBufFlush_NT(1, w));
    const int32_t mark = 1;
    // The new property gives the next flush metadata to write. Without it the values of a could
    // simply be appended to the previous segment, and the two runs would touch and need one read
    // instead of two.
    ASSERT_EQ(0, ZrfPropSetU_NT("mark", ZRF_TYPE_I32, &mark, w, Obj(w, "/'g'/'b'")));
    Append(w, "/'g'/'a'", 20, 30);
    ASSERT_EQ(0, ZrfFileBufFlush_NT(1, w));
    Close(w);
  }
  const uint64_t r = Open(ZRF_OPEN_MODE_READ_ONLY);
  uint32_t status = 0;
  ASSERT_EQ(0, ZrfFileBufRead_NT(ZRF_READ_CHANNELS_ONLY, &status, r));
  CountingHandle* counting = nullptr;
  // Swapped in after the file has been loaded, so only the reads of the values themselves are
  // counted.
  std::unique_ptr<zrfFileHandle> original = CountReads(r, &counting);

  std::vector<int32_t> av(30, -1), bv(30, -1), cv(30, -1);
  void* destinations[] = {av.data(), bv.data(), cv.data()};
  // Ten values from each channel are the three whole chunks of the first segment. They touch, so
  // one read of 30 values fetches them.
  ASSERT_EQ(0, ZrfFileBufReadMulti_NT(destinations, 0, 0, 10, r));
  EXPECT_EQ(1, counting->reads);
  EXPECT_EQ(209, cv[9]);

  // From value 8 on a's run crosses three segments while b and c end after
  // two values. The three parts in the first segment no longer touch, so
  // the reads are: a, b, c there, then a in each later segment.
  counting->reads = 0;
  // Clears what the first read left, so the checks below cannot pass on old values.
  std::fill(av.begin(), av.end(), -1);
  std::fill(bv.begin(), bv.end(), -1);
  std::fill(cv.begin(), cv.end(), -1);
  // The 15 values of a are 8 to 22: two from the first segment, ten from the second and three from
  // the third. With one read each for b and c, that makes 3 + 1 + 1 = 5.
  ASSERT_EQ(0, ZrfFileBufReadMulti_NT(destinations, 0, 8, 15, r));
  std::vector<int32_t> expected(30, -1);
  std::iota(expected.begin(), expected.begin() + 15, 8);
  EXPECT_EQ(expected, av);
  EXPECT_EQ((std::vector<int32_t>{108, 109, -1}), std::vector<int32_t>(bv.begin(), bv.begin() + 3));
  EXPECT_EQ((std::vector<int32_t>{208, 209, -1}), std::vector<int32_t>(cv.begin(), cv.begin() + 3));
  EXPECT_EQ(5, counting->reads);

  // Must come last: it destroys the counting handle, and the file is then closed with the handle
  // it was opened with.
  zrfRegistry().FindFile(r)->io.dataHandle = std::move(original);
}

}  // namespace

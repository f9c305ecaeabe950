// Random sequences of writer calls on one file through two writing handles:
// contiguous values, interleaved blocks (with and without declared
// layouts, so that blocks are appended to the last segment), renames,
// clears and flushes of every mode. A simple model keeps the values each
// channel should hold; after every flush to disk a copy of the file is
// opened read-only, with its index file and without, and must hold exactly
// those values. Every flush must succeed and every file must open.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/writer_test_support.h"

namespace {

namespace fs = std::filesystem;

struct ModelChannel {
  std::string path;
  uint32_t type;
  bool interleaved;  // one of the channels the blocks fill
  std::vector<int64_t> committed;
  uint64_t minBufSize = 0;  // values a normal flush waits for
};

uint64_t WidthOf(uint32_t type) {
  switch (type) {
    case ZRF_TYPE_I16: return 2;
    case ZRF_TYPE_I32: return 4;
    case ZRF_TYPE_F64: return 8;
    default: return 1;  // ZRF_TYPE_U8
  }
}

// Values go in as any of the types holds them exactly (0 to 200).
void Encode(uint32_t type, int64_t v, uint8_t* out) {
  switch (type) {
    case ZRF_TYPE_I16: { const int16_t x = static_cast<int16_t>(v); std::memcpy(out, &x, 2); break; }
    case ZRF_TYPE_I32: { const int32_t x = static_cast<int32_t>(v); std::memcpy(out, &x, 4); break; }
    case ZRF_TYPE_F64: { const double x = static_cast<double>(v); std::memcpy(out, &x, 8); break; }
    default: *out = static_cast<uint8_t>(v);
  }
}

int64_t Decode(uint32_t type, const uint8_t* in) {
  switch (type) {
    case ZRF_TYPE_I16: { int16_t x; std::memcpy(&x, in, 2); return x; }
    case ZRF_TYPE_I32: { int32_t x; std::memcpy(&x, in, 4); return x; }
    case ZRF_TYPE_F64: { double x; std::memcpy(&x, in, 8); return static_cast<int64_t>(x); }
    default: return *in;
  }
}

struct Layout {
  const char* name;
  uint32_t version;
  bool blocks;  // interleaved channels and blocks
  uint32_t flags;  // of the creating open
};

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class WriterRandom : public WriterTest, public ::testing::WithParamInterface<Layout> {
 protected:
  static constexpr int kHandles = 2;
  static constexpr int kSteps = 120;
  // The channels of group g, the first ones of the model.
  static constexpr int kContiguous = 5;

  // Every flush to disk syncs both files: in memory-backed storage, where
  // there is one, the many syncs of the sequences cost nothing.
  void SetUp() override {
    WriterTest::SetUp();
    if (access("/dev/shm", W_OK) != 0) return;
    std::string pattern = "/dev/shm/zarf-random-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    fs::remove_all(dir_);
    dir_ = pattern;
  }

  // The channels as the sequence starts: none holds values yet.
  void Reset() {
    channels_.clear();
    const uint32_t contiguousTypes[kContiguous] = {ZRF_TYPE_I32, ZRF_TYPE_F64, ZRF_TYPE_I16, ZRF_TYPE_U8,
                                                   ZRF_TYPE_STRING};
    for (int i = 0; i < kContiguous; ++i) {
      channels_.push_back({"/'g'/'c" + std::to_string(i) + "'", contiguousTypes[i], false, {}});
    }
    if (GetParam().blocks) {
      const uint32_t blockTypes[] = {ZRF_TYPE_I32, ZRF_TYPE_F64, ZRF_TYPE_I16};
      for (int i = 0; i < 3; ++i) {
        channels_.push_back({"/'il'/'i" + std::to_string(i) + "'", blockTypes[i], true, {}});
      }
    }
    for (auto& pending : pending_) pending.clear();
    lastWasBlock_ = false;
    group_ = "g";
    trace_.clear();
  }

  // Runs one random sequence on a new file, then closes its handles.
  void Run(uint32_t seed) {
    rng_.seed(seed);
    Reset();
    fs::remove(PathOf("f.zarf"));
    fs::remove(PathOf("f.zarf_index"));
    h_[0] = Open("f.zarf", ZRF_OPEN_MODE_CREATE, GetParam().version, GetParam().flags);
    h_[1] = Open("f.zarf", ZRF_OPEN_MODE_OPEN_OR_CREATE, GetParam().version, GetParam().flags);
    for (step_ = 0; step_ < kSteps && !::testing::Test::HasFailure(); ++step_) Step();
    // Whatever came before, each handle still writes a channel of its own.
    for (int h = 0; h < kHandles && !::testing::Test::HasFailure(); ++h) {
      Flush(h, ZRF_FLUSH_ALL_TO_DISK);
      channels_.push_back({"/'last'/'h" + std::to_string(h) + "'", ZRF_TYPE_I32, false, {}});
      AppendTo(h, channels_.size() - 1, 3);
      Flush(h, ZRF_FLUSH_ALL_TO_DISK);
      EXPECT_FALSE(channels_.back().committed.empty()) << Where() << " handle " << h << " wrote nothing";
    }
    for (uint64_t h : h_) Close(h);
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // The step and the calls that led to it, for a failure message.
  std::string Where() const {
    std::string out = "step " + std::to_string(step_) + " after:";
    const size_t shown = 40;
    for (size_t i = trace_.size() > shown ? trace_.size() - shown : 0; i < trace_.size(); ++i) out += "\n  " + trace_[i];
    return out + "\n";
  }
  void Note(int h, const std::string& call) { trace_.push_back("h" + std::to_string(h) + " " + call); }

  void Step() {
    const int h = Pick(kHandles);
    switch (Pick(14)) {
      case 0: case 1: case 2: case 3: Append(h); break;
      case 4: if (GetParam().blocks) { Block(); } else { Append(h); } break;
      case 5: Rename(h); break;
      case 6: Clear(h); break;
      case 7:
        switch (Pick(4)) {
          case 0: MoveChannel(h); break;
          case 1: Reload(); break;
          default: RenameGroup(h); break;
        }
        break;
      case 8: if (Pick(3) == 0) { SetMinBufSize(h); } else { SetProperty(h); } break;
      case 9: if (GetParam().blocks) { Block(); } else { Flush(h, static_cast<uint32_t>(Pick(4))); } break;
      default: Flush(h, static_cast<uint32_t>(Pick(4))); break;
    }
  }

  // The handle's id for a channel; ZRF_OBJ_NONE when the handle may not
  // look it up now.
  uint64_t Lookup(int h, const ModelChannel& c) {
    uint64_t id = ZRF_OBJ_NONE;
    const int32_t rc = ZrfObjCreateOrGetU_NT(c.path.c_str(), h_[h], &id);
    EXPECT_TRUE(rc == 0 || rc == ZRF_ERR_RENAME_PENDING) << Where() << " look-up of " << c.path << ": " << rc;
    return rc == 0 ? id : ZRF_OBJ_NONE;
  }

  std::vector<int64_t> Values(int n) {
    std::vector<int64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Pick(201));
    return out;
  }

  void Append(int h) { AppendTo(h, static_cast<size_t>(Pick(static_cast<int>(channels_.size()))), 1 + Pick(5)); }

  void AppendTo(int h, size_t k, int n) {
    ModelChannel& c = channels_[k];
    const uint64_t id = Lookup(h, c);
    if (id == ZRF_OBJ_NONE) return;
    const std::vector<int64_t> values = Values(n);
    Note(h, "append " + std::to_string(values.size()) + " to " + c.path);
    const int32_t rc = RawSet(h, c.type, values, id);
    ASSERT_TRUE(rc == 0 || rc == ZRF_ERR_SGMT_STATE) << Where() << " " << c.path << ": " << rc;
    if (rc != 0) return;
    auto& pending = pending_[h][k];
    pending.insert(pending.end(), values.begin(), values.end());
  }

  // Strings hold the values in decimal.
  int32_t RawSet(int h, uint32_t type, const std::vector<int64_t>& values, uint64_t id) {
    if (type == ZRF_TYPE_STRING) {
      std::vector<std::string> texts;
      for (int64_t v : values) texts.push_back(std::to_string(v));
      std::vector<const char*> pointers;
      for (const std::string& t : texts) pointers.push_back(t.c_str());
      return ZrfObjRawSetStringU_NT(type, pointers.size(), pointers.data(), nullptr, h_[h], id);
    }
    std::vector<uint8_t> bytes(values.size() * WidthOf(type));
    for (size_t i = 0; i < values.size(); ++i) Encode(type, values[i], &bytes[i * WidthOf(type)]);
    return ZrfObjRawSet_NT(type, values.size(), bytes.data(), h_[h], id);
  }

  // Handle 0 writes the blocks. Its earlier values go first, in a segment of
  // their own; the layouts are declared unless the last segment was a block
  // (then the block may extend it), and sometimes anyway.
  void Block() {
    if (!PendingOf(0).empty()) Flush(0, ZRF_FLUSH_ALL);
    const bool declare = !lastWasBlock_ || Pick(3) == 0;
    if (!declare) ++counts_.blockOnly;
    if (declare) {
      // The block's rows hold the channels in the order of the handle's
      // objects, which is the segment's list.
      std::map<uint64_t, size_t> byId;
      for (size_t k = 0; k < channels_.size(); ++k) {
        if (!channels_[k].interleaved) continue;
        const uint64_t id = Lookup(0, channels_[k]);
        if (id == ZRF_OBJ_NONE) return;
        byId[id] = k;
      }
      blockOrder_.clear();
      for (const auto& [id, k] : byId) blockOrder_.push_back(k);
      for (const auto& [id, k] : byId) {
        const ModelChannel& c = channels_[k];
        Note(0, "declare " + c.path);
        // Refused while values appended to channels are pending.
        const int32_t rc = ZrfObjSetIdx_NT(c.type, 0, 1, 1, 1, h_[0], id);
        ASSERT_TRUE(rc == 0 || rc == ZRF_ERR_SGMT_STATE) << Where() << " " << c.path << ": " << rc;
        if (rc != 0) return;
      }
    }
    const int rows = 1 + Pick(4);
    std::vector<uint8_t> block;
    std::map<size_t, std::vector<int64_t>> added;
    for (int r = 0; r < rows; ++r) {
      for (const size_t k : blockOrder_) {
        const int64_t v = Pick(201);
        uint8_t bytes[8];
        Encode(channels_[k].type, v, bytes);
        block.insert(block.end(), bytes, bytes + WidthOf(channels_[k].type));
        added[k].push_back(v);
      }
    }
    Note(0, "block of " + std::to_string(rows) + " rows");
    const int32_t rc = ZrfSgmtRawSet_NT(ZRF_TYPE_U8, block.size(), block.data(), h_[0], 1);
    ASSERT_TRUE(rc == 0 || rc == ZRF_ERR_SGMT_STATE) << Where() << ": " << rc;
    if (rc != 0) return;
    for (auto& [k, values] : added) {
      auto& pending = pending_[0][k];
      pending.insert(pending.end(), values.begin(), values.end());
    }
    Flush(0, 1 + static_cast<uint32_t>(Pick(3)), /*block=*/true);
  }

  // A contiguous channel that the file holds gets a new name, written at
  // once; refused while the other handle writes.
  void Rename(int h) {
    const size_t k = static_cast<size_t>(Pick(kContiguous));
    ModelChannel& c = channels_[k];
    if (c.committed.empty()) return;
    const uint64_t id = Lookup(h, c);
    if (id == ZRF_OBJ_NONE) return;
    const std::string name = "r" + std::to_string(++renames_);
    Note(h, "rename " + c.path + " to " + name);
    // Version 4713 also takes a new "name" as a rename.
    const char* prop = GetParam().version == ZRF_FORMAT_VERSION_4713 && Pick(2) == 0 ? "name" : "KX_UpdateChannelName";
    const int32_t rc = ZrfPropSetU_NT(prop, ZRF_TYPE_STRING, name.c_str(), h_[h], id);
    ASSERT_TRUE(rc == 0 || rc == ZRF_ERR_WRITE_PENDING) << Where() << " rename: " << rc;
    if (rc != 0) return;
    c.path = c.path.substr(0, c.path.find("'/'") + 1) + "/'" + name + "'";
    ++counts_.renames;
    // A normal flush would hold the rename back with a channel that waits
    // for its minimum.
    Flush(h, static_cast<uint32_t>(c.minBufSize != 0 ? 1 + Pick(3) : Pick(4)));
    Check();
  }

  // The group of the contiguous channels gets a new name, written at once;
  // refused while the other handle writes. The channels move with it.
  void RenameGroup(int h) {
    const std::string oldPath = "/'" + group_ + "'";
    uint64_t id = ZRF_OBJ_NONE;
    const int32_t found = ZrfObjCreateOrGetU_NT(oldPath.c_str(), h_[h], &id);
    ASSERT_TRUE(found == 0 || found == ZRF_ERR_RENAME_PENDING) << Where() << " look-up: " << found;
    if (found != 0) return;
    const std::string name = "G" + std::to_string(++renames_);
    Note(h, "rename " + oldPath + " to " + name);
    const int32_t rc = ZrfPropSetU_NT("KX_UpdateGroupName", ZRF_TYPE_STRING, name.c_str(), h_[h], id);
    ASSERT_TRUE(rc == 0 || rc == ZRF_ERR_WRITE_PENDING) << Where() << " group rename: " << rc;
    if (rc != 0) return;
    for (ModelChannel& c : channels_) {
      if (c.path.compare(0, oldPath.size() + 1, oldPath + "/") == 0) c.path = "/'" + name + "'" + c.path.substr(oldPath.size());
    }
    group_ = name;
    ++counts_.renames;
    Flush(h, static_cast<uint32_t>(Pick(4)));
    Check();
  }

  // A contiguous channel that the file holds moves to a group of its own,
  // written at once; refused while the other handle writes.
  void MoveChannel(int h) {
    ModelChannel& c = channels_[static_cast<size_t>(Pick(kContiguous))];
    if (c.committed.empty()) return;
    const uint64_t id = Lookup(h, c);
    if (id == ZRF_OBJ_NONE) return;
    const std::string group = "M" + std::to_string(++renames_);
    Note(h, "move " + c.path + " to " + group);
    const int32_t rc = ZrfPropSetU_NT("KX_UpdateGroupName", ZRF_TYPE_STRING, group.c_str(), h_[h], id);
    ASSERT_TRUE(rc == 0 || rc == ZRF_ERR_WRITE_PENDING) << Where() << " move: " << rc;
    if (rc != 0) return;
    c.path = "/'" + group + c.path.substr(c.path.find("'/'"));
    ++counts_.renames;
    Flush(h, static_cast<uint32_t>(c.minBufSize != 0 ? 1 + Pick(3) : Pick(4)));
    Check();
  }

  // Both handles close, dropping what they hold pending, and open the file
  // again: it is loaded anew from disk.
  void Reload() {
    Note(0, "close both handles and open again");
    for (uint64_t h : h_) Close(h);
    // A file that never took a segment is gone once closed.
    const bool exists = fs::exists(PathOf("f.zarf"));
    h_[0] = Open("f.zarf", exists ? ZRF_OPEN_MODE_OPEN : ZRF_OPEN_MODE_OPEN_OR_CREATE, GetParam().version,
                 GetParam().flags);
    h_[1] = Open("f.zarf", ZRF_OPEN_MODE_OPEN_OR_CREATE, GetParam().version, GetParam().flags);
    for (auto& pending : pending_) pending.clear();
    // Minimum buffer sizes belong to the open file.
    for (ModelChannel& c : channels_) c.minBufSize = 0;
    lastWasBlock_ = false;
    Check();
  }

  // A property on a channel, a group or the file object: metadata without
  // values in between.
  void SetProperty(int h) {
    const int which = Pick(static_cast<int>(channels_.size()) + 2);
    std::string path = "/";
    if (which == 1) path = "/'" + group_ + "'";
    if (which >= 2) path = channels_[static_cast<size_t>(which - 2)].path;
    uint64_t id = ZRF_OBJ_NONE;
    const int32_t found = ZrfObjCreateOrGetU_NT(path.c_str(), h_[h], &id);
    ASSERT_TRUE(found == 0 || found == ZRF_ERR_RENAME_PENDING) << Where() << " look-up: " << found;
    if (found != 0) return;
    const int32_t value = Pick(1000);
    Note(h, "property on " + path);
    ASSERT_EQ(ZrfPropSetU_NT("p", ZRF_TYPE_I32, &value, h_[h], id), 0) << Where();
  }

  // A minimum buffer size (0: none) on a contiguous channel.
  void SetMinBufSize(int h) {
    ModelChannel& c = channels_[static_cast<size_t>(Pick(kContiguous))];
    const uint64_t id = Lookup(h, c);
    if (id == ZRF_OBJ_NONE) return;
    const uint64_t size = static_cast<uint64_t>(Pick(3)) * 4;
    Note(h, "minimum " + std::to_string(size) + " for " + c.path);
    ASSERT_EQ(ZrfObjRawMinBufSizeSet_NT(size, h_[h], id), 0) << Where();
    c.minBufSize = size;
  }

  // A clear keeps what the buffer reset keeps: objects whose values cannot
  // be dropped yet stay with them.
  void Clear(int h) {
    Note(h, "clear");
    ASSERT_EQ(ZrfFileBufClear_NT(h_[h]), 0) << Where();
    const zrfHandle& handleState = *zrfRegistry().Find(h_[h]);
    for (auto it = pending_[h].begin(); it != pending_[h].end();) {
      const uint64_t id = handleState.view.objects.FindId(channels_[it->first].path);
      const bool kept = id != zrfObjLookUp::npos && !handleState.view.objects.ById(id).PendingRaw().empty();
      it = kept ? std::next(it) : pending_[h].erase(it);
    }
  }

  std::map<size_t, std::vector<int64_t>>& PendingOf(int h) { return pending_[h]; }

  void Flush(int h, uint32_t mode, bool block = false) {
    const zrfHandle& handleState = *zrfRegistry().Find(h_[h]);
    const zrfFile& file = *handleState.file;
    const bool writes = handleState.view.writeMode;
    const uint64_t before = file.io.runningDataSize;
    Note(h, "flush " + std::to_string(mode) + (writes ? "" : " (not in write mode)"));
    ASSERT_EQ(ZrfFileBufFlush_NT(mode, h_[h]), 0) << Where() << " flush " << mode << " of handle " << h;
    if (writes) {
      for (auto it = pending_[h].begin(); it != pending_[h].end();) {
        const ModelChannel& c = channels_[it->first];
        // A normal flush holds back a channel below its minimum.
        if (mode == ZRF_FLUSH_NORMAL && c.minBufSize > it->second.size()) {
          ++it;
          continue;
        }
        auto& committed = channels_[it->first].committed;
        committed.insert(committed.end(), it->second.begin(), it->second.end());
        it = pending_[h].erase(it);
      }
    }
    if (file.io.runningDataSize != before) lastWasBlock_ = block;
    if (mode >= ZRF_FLUSH_ALL_TO_DISK) Check();
  }

  // Copies of the files as they are on disk now, opened read-only.
  void Check() {
    // An empty data file is no file to read yet.
    if (!fs::exists(PathOf("f.zarf")) || fs::file_size(PathOf("f.zarf")) == 0) return;
    ++counts_.checks;
    const fs::path data = PathOf("f.zarf");
    const fs::path index = PathOf("f.zarf_index");
    const fs::path withIndex = PathOf("copy.zarf"), alone = PathOf("alone.zarf");
    fs::copy_file(data, withIndex, fs::copy_options::overwrite_existing);
    // Extendable storage keeps no index file.
    fs::remove(PathOf("copy.zarf_index"));
    if (fs::exists(index)) fs::copy_file(index, PathOf("copy.zarf_index"));
    fs::copy_file(data, alone, fs::copy_options::overwrite_existing);
    fs::remove(PathOf("alone.zarf_index"));
    // The open file itself, read through a third handle, shows the same.
    for (const fs::path& copy : {withIndex, alone, data}) {
      SCOPED_TRACE(copy.filename().string());
      uint64_t r = ZRF_FILE_NONE;
      uint32_t status = 0;
      // Every handle of an open file agrees on its storage.
      const uint32_t flags = copy == data ? GetParam().flags & ZRF_OPEN_FLAG_EXTENDABLE : 0;
      ASSERT_EQ(ZrfFileOpenExFileInfoU_NT(copy.c_str(), ZRF_OPEN_MODE_READ_ONLY, flags, GetParam().version, &r,
                                          &status, 0, 0, 0.5),
                0)
          << Where();
      EXPECT_EQ(status & ZRF_OPEN_STATUS_INDEX_IGNORED, 0u) << Where();
      uint32_t read = 0;
      EXPECT_EQ(ZrfFileBufRead_NT(0, &read, r), 0);
      for (const ModelChannel& c : channels_) {
        if (c.committed.empty()) continue;
        EXPECT_EQ(c.committed, ReadBack(r, c)) << Where() << " " << c.path;
      }
      EXPECT_EQ(ZrfFileClose_NT(r), 0);
    }
  }

  std::vector<int64_t> ReadBack(uint64_t r, const ModelChannel& c) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(ZrfFileBufGetObjIdFromPathU_NT(c.path.c_str(), r, &id), 0);
    if (id == ZRF_OBJ_NONE) return {};
    uint64_t count = 1u << 20;
    EXPECT_EQ(ZrfObjRawGetCnt_NT(&count, 0, 1, r, id), 0);
    std::vector<int64_t> out;
    if (c.type == ZRF_TYPE_STRING) {
      char** strings = nullptr;
      EXPECT_EQ(ZrfObjRawGetStringU_NT(&strings, nullptr, 0, &count, r, id, 1), 0);
      for (uint64_t i = 0; strings != nullptr && i < count; ++i) {
        out.push_back(std::stoll(strings[i]));
        ZrfMemFree_NT(reinterpret_cast<void**>(&strings[i]));
      }
      ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
      return out;
    }
    std::vector<uint8_t> bytes(count * WidthOf(c.type) + 1);
    EXPECT_EQ(ZrfObjRawGet_NT(bytes.data(), 0, &count, r, id, 1), 0);
    for (uint64_t i = 0; i < count; ++i) out.push_back(Decode(c.type, &bytes[i * WidthOf(c.type)]));
    return out;
  }

  std::mt19937 rng_;
  uint64_t h_[kHandles] = {};
  std::vector<ModelChannel> channels_;
  std::map<size_t, std::vector<int64_t>> pending_[kHandles];
  bool lastWasBlock_ = false;
  std::vector<size_t> blockOrder_;  // channels of the last declared block, in row order
  std::string group_;  // of the contiguous channels
  int renames_ = 0;
  int step_ = 0;
  std::vector<std::string> trace_;

 protected:
  // What the sequences did, so that a change of the odds that starves a
  // kind of step shows.
  struct {
    int blockOnly = 0;
    int renames = 0;
    int checks = 0;
  } counts_;
};

TEST_P(WriterRandom, EveryFlushToDiskReadsBackAsWritten) {
  for (uint32_t seed = 1; seed <= 32 && !HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Run(seed);
  }
  EXPECT_GT(counts_.renames, 8);
  EXPECT_GT(counts_.checks, 100);
  if (GetParam().blocks) {
    EXPECT_GT(counts_.blockOnly, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, WriterRandom,
                         ::testing::Values(Layout{"contiguous_4712", ZRF_FORMAT_VERSION_4712, false, 0},
                                           Layout{"contiguous_4713", ZRF_FORMAT_VERSION_4713, false, 0},
                                           Layout{"contiguous_4713_big_endian", ZRF_FORMAT_VERSION_4713, false,
                                                  ZRF_OPEN_FLAG_BIG_ENDIAN},
                                           Layout{"interleaved_and_contiguous_4713", ZRF_FORMAT_VERSION_4713, true, 0},
                                           Layout{"interleaved_and_contiguous_4713_extendable", ZRF_FORMAT_VERSION_4713,
                                                  true, ZRF_OPEN_FLAG_EXTENDABLE},
                                           Layout{"interleaved_and_contiguous_4713_big_endian",
                                                  ZRF_FORMAT_VERSION_4713, true, ZRF_OPEN_FLAG_BIG_ENDIAN}),
                         [](const ::testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace

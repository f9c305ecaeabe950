#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/zrfByteWriter.h"
#include "format/zrfFormatConstants.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "registry/zrfHandleRegistry.h"
#include "support/io_test_support.h"
#include "zarf.h"

using Bytes = std::vector<uint8_t>;

// Writes files through the public interface and looks at their bytes.
class WriterTest : public IoTempDirTest {
 protected:
  void TearDown() override {
    for (uint64_t h : open_) ZrfFileClose_NT(h);
    IoTempDirTest::TearDown();
  }

  // Creates (mode 2) or opens a file; the handle is closed after the test.
  uint64_t Open(const std::string& name, uint32_t mode = ZRF_OPEN_MODE_CREATE,
                uint32_t version = ZRF_FORMAT_VERSION_4713, uint32_t flags = 0) {
    uint64_t h = ZRF_FILE_NONE;
    EXPECT_EQ(ZrfFileOpenExU_NT(PathOf(name).c_str(), mode, flags, version, &h), 0) << name;
    open_.push_back(h);
    return h;
  }

  void Close(uint64_t h) {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (*it == h) {
        open_.erase(it);
        break;
      }
    }
    EXPECT_EQ(ZrfFileClose_NT(h), 0);
  }

  uint64_t Create(uint64_t h, const std::string& path) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(ZrfObjCreateOrGetU_NT(path.c_str(), h, &id), 0) << path;
    return id;
  }

  // The channel /'g'/'c' (with its group) of a handle.
  uint64_t Channel(uint64_t h, const std::string& group = "g", const std::string& channel = "c") {
    Create(h, "/'" + group + "'");
    return Create(h, "/'" + group + "'/'" + channel + "'");
  }

  void SetI32(uint64_t h, uint64_t id, std::vector<int32_t> values) {
    EXPECT_EQ(ZrfObjRawSet_NT(ZRF_TYPE_I32, values.size(), values.data(), h, id), 0);
  }

  // Empties the stream buffers of both files without patching anything,
  // so that the bytes on disk show what the writer wrote so far.
  static void Sync(uint64_t h) {
    zrfFile& f = *zrfRegistry().Find(h)->file;
    if (f.io.dataHandle && f.io.dataHandle->stream()) std::fflush(f.io.dataHandle->stream());
    if (f.io.indexHandle && f.io.indexHandle->stream()) std::fflush(f.io.indexHandle->stream());
  }

  // The files' bytes as the writer left them (open handles' streams emptied).
  Bytes DataOf(const std::string& name) {
    for (uint64_t h : open_) Sync(h);
    return AsBytes(ReadFile(PathOf(name)));
  }
  Bytes IndexOf(const std::string& name) {
    for (uint64_t h : open_) Sync(h);
    return AsBytes(ReadFile(PathOf(name) + "_index"));
  }

  static Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

  static uint32_t U32At(const Bytes& b, size_t pos, bool big = false) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(b.at(pos + i)) << (big ? 8 * (3 - i) : 8 * i);
    return v;
  }
  static uint64_t U64At(const Bytes& b, size_t pos, bool big = false) {
    const uint64_t lo = U32At(b, pos + (big ? 4 : 0), big);
    const uint64_t hi = U32At(b, pos + (big ? 0 : 4), big);
    return (hi << 32) | lo;
  }
  // The table of contents of the segment at `pos`.
  static uint32_t TocAt(const Bytes& b, size_t pos) { return U32At(b, pos + 4); }

  // Reads back every value of a channel through a fresh look-up.
  std::vector<int32_t> ReadI32(uint64_t h, const std::string& path) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(ZrfObjCreateOrGetU_NT(path.c_str(), h, &id), 0);
    std::vector<int32_t> out(64);
    uint64_t count = out.size();
    EXPECT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, id, 1), 0);
    out.resize(count);
    return out;
  }

  std::vector<uint64_t> open_;
};

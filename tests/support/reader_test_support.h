#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/chunk_idx_test_support.h"
#include "format/zrfIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "support/error_code_test_support.h"
#include "support/temp_dir_test_support.h"
#include "io/zrfFileHandleFactory.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"
#include "zarf.h"

// Where one index puts a channel's chunks.
struct ReaderChunks {
  uint64_t position;
  uint64_t chunkStride;
  uint64_t chunkCount;
  uint64_t valuesPerChunk;
  uint64_t valueStride = 0;
};

inline std::unique_ptr<zrfIdx> ReaderIdx(zrfDataType type, const ReaderChunks& c) {
  return ChunkIdx(type, c.valuesPerChunk, c.position, c.chunkStride, c.chunkCount, c.valueStride);
}

// An index that lists each chunk's position and value stride.
inline std::unique_ptr<zrfIdx> ReaderListedIdx(zrfDataType type, uint64_t valuesPerChunk,
                                               const std::vector<uint64_t>& positions,
                                               const std::vector<uint64_t>& strides) {
  auto idx = std::make_unique<zrfIdx>(type, valuesPerChunk);
  idx->kind = zrfIdx::kListedChunks;
  idx->chunkPositions = positions;
  idx->valueStrides = strides;
  idx->chunkCount = positions.size();
  return idx;
}

// A file model and one handle over a data file written by the test: the
// handle's view object for a path is linked to the file model's object.
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
    file_.io.dataPath = dir_ + "/data.zarf";
    file_.io.streamMode = zrfStreamMode::kRead;
  }

  void TearDown() override {
    if (handle_ != UINT64_MAX) {
      zrfFileLockGuard guard(handle_);
      guard.ReleaseBinding(handle_);
      zrfRegistry().Remove(handle_);
    }
    ZrfSetAPIFlags(0);
    file_.Finish();
    temp_.Remove();
  }

  // Writes the data file and opens the file's data handle on it.
  void OpenData(const std::vector<uint8_t>& bytes, bool bigEndian = false) {
    std::ofstream(file_.io.dataPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file_.io.dataHandle = zrfFileHandleFactory::Create(false, false, false, 0);
    ASSERT_NO_THROW(file_.io.dataHandle->Open(file_.io.dataPath, zrfStreamMode::kRead));
    file_.format.littleEndian = !bigEndian;
  }

  zrfObj& FileObj(const std::string& path) {
    uint64_t id = file_.model.FindId(path);
    if (id == zrfObjLookUp::npos) id = file_.model.Add(std::make_unique<zrfObj>(path, &file_));
    return file_.model.ById(id);
  }

  // The handle's object for the path, with its id in *id when asked.
  zrfObj& ViewObj(const std::string& path, uint64_t* id = nullptr) {
    zrfObj& twin = FileObj(path);
    uint64_t at = handleState_.view.objects.FindId(path);
    if (at == zrfObjLookUp::npos) {
      auto obj = std::make_unique<zrfObj>(path, &file_, &handleState_);
      obj->twin = &twin;
      at = handleState_.view.objects.Add(std::move(obj));
    }
    if (id != nullptr) *id = at;
    return handleState_.view.objects.ById(at);
  }

  // Pending values of the handle's object: its index and its buffer.
  template <typename T>
  void SetPending(zrfObj& obj, zrfDataType type, const std::vector<T>& values) {
    obj.Indexes().clear();
    obj.Indexes().push_back(std::make_unique<zrfIdx>(type, values.size()));
    std::vector<uint8_t>& raw = obj.Pending().raw;
    raw.resize(values.size() * sizeof(T));
    if (!values.empty()) std::memcpy(raw.data(), values.data(), raw.size());
  }

  // Makes the handle reachable through the exported functions.
  uint64_t Register() {
    zrfFileLockGuard guard(file_.io.dataPath);
    handle_ = zrfRegistry().Add(&handleState_);
    guard.Bind(handle_);
    return handle_;
  }

  ScopedTempDir temp_{"zarf-reader-"};
  std::string dir_;
  zrfFile file_;
  zrfHandle handleState_{&file_};
  uint64_t handle_ = UINT64_MAX;
};

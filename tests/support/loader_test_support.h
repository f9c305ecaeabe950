#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/zrfByteWriter.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfIdx.h"
#include "model/zrfFile.h"
#include "support/io_test_support.h"
#include "registry/zrfHandleRegistry.h"
#include "zarf.h"

// Builds ZARF files byte by byte for the loader tests.

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kNewSegment = TOC_HAS_METADATA | TOC_NEW_OBJECT_LIST | TOC_HAS_RAW_DATA;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Raw data index forms.
inline Bytes NoData(bool big = false) {
  Bytes out;
  zrfByteWriter(out, big).u32(IDX_NO_DATA);
  return out;
}
inline Bytes SameAsPrevious() { return Bytes(4, 0); }
inline Bytes Idx(uint32_t type, uint64_t count, bool big = false) {
  Bytes out;
  zrfByteWriter w(out, big);
  w.u32(20);
  w.u32(type);
  w.u32(1);
  w.u64(count);
  return out;
}

// A property entry holding a string, or a 32-bit integer.
inline Bytes StringProp(const std::string& name, const std::string& value, bool big = false) {
  Bytes out;
  zrfByteWriter w(out, big);
  w.u32(static_cast<uint32_t>(name.size()));
  w.bytes(name.data(), name.size());
  w.u32(32);
  w.u32(static_cast<uint32_t>(value.size()));
  w.bytes(value.data(), value.size());
  return out;
}
inline Bytes I32Prop(const std::string& name, int32_t value, bool big = false) {
  Bytes out;
  zrfByteWriter w(out, big);
  w.u32(static_cast<uint32_t>(name.size()));
  w.bytes(name.data(), name.size());
  w.u32(3);
  w.u32(static_cast<uint32_t>(value));
  return out;
}

// A segment's metadata: object count, then the entries.
class Meta {
 public:
  explicit Meta(bool big = false) : big_(big) {}
  Meta& Obj(const std::string& path, const Bytes& idx, std::initializer_list<Bytes> props = {}) {
    zrfByteWriter w(entries_, big_);
    w.u32(static_cast<uint32_t>(path.size()));
    w.bytes(path.data(), path.size());
    w.bytes(idx.data(), idx.size());
    w.u32(static_cast<uint32_t>(props.size()));
    for (const Bytes& p : props) w.bytes(p.data(), p.size());
    ++count_;
    return *this;
  }
  Bytes Build() const {
    Bytes out;
    zrfByteWriter(out, big_).u32(count_);
    out.insert(out.end(), entries_.begin(), entries_.end());
    return out;
  }

 private:
  bool big_;
  uint32_t count_ = 0;
  Bytes entries_;
};

// A data-file segment: lead-in, metadata, raw data. Without metadata the
// table of contents should lack TOC_HAS_METADATA.
inline Bytes Segment(uint32_t toc, const Bytes& metadata, const Bytes& raw,
                     uint32_t version = 4713, bool unfinished = false) {
  const bool big = (toc & TOC_BIG_ENDIAN) != 0;
  Bytes out = {'Z', 'R', 'F', 'm'};
  zrfByteWriter le(out, false);
  le.u32(toc);
  zrfByteWriter w(out, big);
  w.u32(version);
  w.u64(unfinished ? SEGMENT_UNFINISHED : metadata.size() + raw.size());
  w.u64(metadata.size());
  out.insert(out.end(), metadata.begin(), metadata.end());
  out.insert(out.end(), raw.begin(), raw.end());
  return out;
}

inline Bytes I32s(std::initializer_list<int32_t> values, bool big = false) {
  Bytes out;
  zrfByteWriter w(out, big);
  for (int32_t v : values) w.u32(static_cast<uint32_t>(v));
  return out;
}

// The index file a consistent writer keeps beside `data`: every segment's
// lead-in (tagged "ZRFh") and metadata.
inline Bytes IndexFileOf(const Bytes& data) {
  Bytes out;
  size_t pos = 0;
  while (pos + LEAD_IN_SIZE <= data.size()) {
    const bool big = (data[pos + 4] & TOC_BIG_ENDIAN) != 0;
    uint64_t next = 0;
    uint64_t meta = 0;
    for (int i = 0; i < 8; ++i) {
      const int shift = big ? 8 * (7 - i) : 8 * i;
      next |= uint64_t(data[pos + 12 + i]) << shift;
      meta |= uint64_t(data[pos + 20 + i]) << shift;
    }
    const size_t end = std::min(pos + LEAD_IN_SIZE + static_cast<size_t>(meta), data.size());
    const size_t start = out.size();
    out.insert(out.end(), data.begin() + pos, data.begin() + end);
    out[start + 3] = 'h';
    if (next == SEGMENT_UNFINISHED) break;
    pos += LEAD_IN_SIZE + static_cast<size_t>(next);
  }
  return out;
}

// A temporary directory, and access to the files the API opened in it.
class LoaderTest : public IoTempDirTest {
 protected:
  void TearDown() override {
    for (uint64_t h : open_) ZrfFileClose_NT(h);
    IoTempDirTest::TearDown();
  }

  void Write(const std::string& name, const Bytes& bytes) {
    WriteFile(PathOf(name), std::string(bytes.begin(), bytes.end()));
  }
  Bytes Read(const std::string& name) {
    const std::string s = ReadFile(PathOf(name));
    return Bytes(s.begin(), s.end());
  }
  bool Exists(const std::string& name) { return OsSize(PathOf(name)) >= 0; }

  // Opens through the public interface; the handle is closed at the end of
  // the test unless the test closes it.
  int32_t Open(const std::string& name, uint32_t mode, uint64_t* handle, uint32_t flags = 0,
               uint32_t version = 4713) {
    const int32_t rc = ZrfFileOpenExU_NT(PathOf(name).c_str(), mode, flags, version, handle);
    if (rc == 0) open_.push_back(*handle);
    return rc;
  }
  int32_t Close(uint64_t handle) {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (*it == handle) {
        open_.erase(it);
        break;
      }
    }
    return ZrfFileClose_NT(handle);
  }

  static zrfFile& FileOf(uint64_t handle) { return *zrfRegistry().FindFile(handle); }
  // The file-model object of a path; fails the test when absent.
  static zrfObj* ObjOf(uint64_t handle, const std::string& path) {
    zrfFile& f = FileOf(handle);
    const uint64_t id = f.model.FindId(path);
    return id == zrfObjLookUp::npos ? nullptr : &f.model.ById(id);
  }
  static uint64_t ValuesOf(const zrfObj& obj) {
    uint64_t n = 0;
    for (const auto& idx : obj.Indexes()) n += idx->valuesPerChunk * idx->chunkCount;
    return n;
  }

  std::vector<uint64_t> open_;
};

#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/zrfIdx.h"
#include "model/zrfObj.h"
#include "model/zrfPropAbs.h"
#include "format/zrfTypeTable.h"
#include "support/e2e_test_support.h"

// Writes files through the public interface for the maintenance tests, and
// takes everything a file holds apart for comparing it before and after a
// rewrite.

// What one object of a file holds.
struct MaintObject {
  // Name and encoded value of every property, in order.
  std::vector<std::pair<std::string, Bytes>> props;
  uint32_t type = 0;  // of the raw data; 0 without
  Bytes values;       // non-string values in memory order
  std::vector<std::string> strings;
  bool operator==(const MaintObject& o) const {
    return props == o.props && type == o.type && values == o.values && strings == o.strings;
  }
};

struct MaintSnapshot {
  std::vector<std::string> order;  // paths in file order
  std::map<std::string, MaintObject> objects;
};

// How a test file is written: sessions of flushes over two groups.
struct MaintRecipe {
  uint32_t sessions = 1;
  uint32_t flushes = 400;  // per session
  bool bigEndian = false;
  uint32_t version = 4713;
};

class MaintTest : public E2eTest {
 protected:
  // Two groups, four channels (int32, double, strings, uint16) and
  // properties on every level; every flush writes 1 to 5 values to the
  // channels it touches, so that the segments differ in layout. A property
  // changes now and then, so that later metadata adds to earlier.
  void WriteRecipe(const std::string& name, const MaintRecipe& recipe) {
    uint64_t counter = 0;
    for (uint32_t session = 0; session < recipe.sessions; ++session) {
      uint64_t h = ZRF_FILE_NONE;
      const uint32_t flags = recipe.bigEndian ? ZRF_OPEN_FLAG_BIG_ENDIAN : 0;
      const uint32_t mode = session == 0 ? ZRF_OPEN_MODE_CREATE : ZRF_OPEN_MODE_OPEN;
      ASSERT_EQ(Open(name, mode, &h, flags, recipe.version), 0);
      if (session == 0) {
        SetString(h, Create(h, "/"), "title", "run");
        SetString(h, Create(h, "/'g1'"), "unit", "V");
        SetProp<int32_t>(h, Create(h, "/'g2'"), "rate", ZRF_TYPE_I32, 100);
        SetProp<double>(h, Create(h, "/'g1'/'reals'"), "wf_increment", ZRF_TYPE_F64, 0.25);
        SetProp<zrfTimestamp>(h, Create(h, "/'g1'/'ints'"), "started", ZRF_TYPE_TIMESTAMP,
                              zrfTimestamp{1ull << 63, 3600});
      }
      for (uint32_t i = 0; i < recipe.flushes; ++i, ++counter) {
        const uint32_t n = 1 + counter % 5;
        // A flush may retire the handle's ids: each round looks them up.
        const uint64_t ints = Create(h, "/'g1'/'ints'");
        const uint64_t reals = Create(h, "/'g1'/'reals'");
        const uint64_t text = Create(h, "/'g2'/'text'");
        const uint64_t shorts = Create(h, "/'g2'/'shorts'");
        std::vector<int32_t> iv;
        std::vector<double> dv;
        std::vector<uint16_t> sv;
        std::vector<std::string> tv;
        for (uint32_t k = 0; k < n; ++k) {
          iv.push_back(static_cast<int32_t>(counter * 10 + k) - 500);
          dv.push_back(static_cast<double>(counter) + k / 8.0);
          sv.push_back(static_cast<uint16_t>(counter * 3 + k));
          tv.push_back(std::string(k, 'x') + std::to_string(counter));
        }
        SetRaw(h, ints, ZRF_TYPE_I32, iv);
        if (counter % 3 != 0) SetRaw(h, reals, ZRF_TYPE_F64, dv);
        SetRaw(h, shorts, ZRF_TYPE_U16, sv);
        if (counter % 2 == 0) SetStrings(h, text, tv);
        if (counter % 97 == 0) SetProp<int32_t>(h, ints, "flushes", ZRF_TYPE_I32, static_cast<int32_t>(counter));
        ASSERT_EQ(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, h), 0);
      }
      ASSERT_EQ(Close(h), 0);
    }
  }

  template <typename T>
  void SetProp(uint64_t h, uint64_t obj, const std::string& name, uint32_t type, T value) {
    ASSERT_EQ(ZrfPropSetU_NT(name.c_str(), type, &value, h, obj), 0) << name;
  }
  void SetString(uint64_t h, uint64_t obj, const std::string& name, const std::string& value) {
    ASSERT_EQ(ZrfPropSetU_NT(name.c_str(), ZRF_TYPE_STRING, value.c_str(), h, obj), 0) << name;
  }
  void SetStrings(uint64_t h, uint64_t obj, const std::vector<std::string>& values) {
    std::vector<const char*> texts;
    std::vector<uint32_t> lengths;
    for (const std::string& v : values) {
      texts.push_back(v.c_str());
      lengths.push_back(static_cast<uint32_t>(v.size()));
    }
    ASSERT_EQ(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, values.size(), texts.data(), lengths.data(), h, obj), 0);
  }

  // Everything the file holds, read back read-only through the interface
  // (properties through the file model, whose values the interface shows).
  MaintSnapshot Snapshot(const std::string& name) {
    MaintSnapshot out;
    uint64_t h = ZRF_FILE_NONE;
    EXPECT_EQ(Open(name, ZRF_OPEN_MODE_READ_ONLY, &h), 0) << name;
    if (h == ZRF_FILE_NONE) return out;
    zrfFile& file = FileOf(h);
    for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
      const zrfObj* obj = file.model.At(id);
      if (obj == nullptr) continue;
      MaintObject& o = out.objects[obj->Path()];
      out.order.push_back(obj->Path());
      for (uint64_t p = 0; p < obj->PropCount(); ++p) {
        std::unique_ptr<zrfPropAbs> prop = obj->PropAt(p).Clone();
        prop->Serialize(false);
        o.props.emplace_back(prop->GetName(), Bytes(prop->SerializedData(), prop->SerializedData() + prop->SerializedSize()));
      }
      if (obj->Indexes().empty()) continue;
      o.type = obj->Indexes().front()->dataType;
      const uint64_t view = Find(h, obj->Path());
      if (o.type == ZRF_TYPE_STRING) {
        o.strings = Strings(h, view);
        continue;
      }
      uint64_t count = ZRF_COUNT_UNLIMITED;
      EXPECT_EQ(ZrfObjRawGetCnt_NT(&count, 0, 1, h, view), 0);
      o.values.resize(count * zrfTypeSize(o.type));
      if (count != 0) {
        EXPECT_EQ(ZrfObjRawGet_NT(o.values.data(), 0, &count, h, view, 1), 0);
      }
    }
    Close(h);
    return out;
  }

  // -1 when the file is compact, 0 when fragmented.
  int32_t Fragmented(const std::string& name) {
    uint64_t h = ZRF_FILE_NONE;
    EXPECT_EQ(Open(name, ZRF_OPEN_MODE_READ_ONLY, &h), 0);
    const int32_t rc = ZrfFileIsFragmented_NT(h);
    Close(h);
    return rc;
  }

  // Names in the test directory.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

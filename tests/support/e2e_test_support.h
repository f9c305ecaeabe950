#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/loader_test_support.h"

// Helpers of the end-to-end tests, which use the public interface only.

class E2eTest : public LoaderTest {
 protected:
  uint64_t Create(uint64_t h, const std::string& path) {
    uint64_t obj = ZRF_OBJ_NONE;
    EXPECT_EQ(ZrfObjCreateOrGetU_NT(path.c_str(), h, &obj), 0) << path;
    return obj;
  }

  template <typename T>
  void SetRaw(uint64_t h, uint64_t obj, uint32_t type, const std::vector<T>& values) {
    ASSERT_EQ(ZrfObjRawSet_NT(type, values.size(), values.data(), h, obj), 0);
  }

  // The handle's object of a path in a file opened for reading: a buffered
  // read takes the file's objects into the handle first.
  uint64_t Find(uint64_t h, const std::string& path) {
    uint32_t status = 0;
    EXPECT_EQ(ZrfFileBufRead_NT(0, &status, h), 0);
    uint64_t obj = ZRF_OBJ_NONE;
    EXPECT_EQ(ZrfFileBufGetObjIdFromPathU_NT(path.c_str(), h, &obj), 0);
    return obj;
  }

  bool InFile(uint64_t h, const std::string& path) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(ZrfFileGetObjIdFromPathU_NT(path.c_str(), h, &id), 0);
    return id != ZRF_OBJ_NONE;
  }

  // Every value of a channel in the file.
  template <typename T>
  std::vector<T> Values(uint64_t h, uint64_t obj) {
    uint64_t count = ZRF_COUNT_UNLIMITED;
    EXPECT_EQ(ZrfObjRawGetCnt_NT(&count, 0, 1, h, obj), 0);
    std::vector<T> out(count);
    if (count == 0) return out;
    EXPECT_EQ(ZrfObjRawGet_NT(out.data(), 0, &count, h, obj, 1), 0);
    out.resize(count);
    return out;
  }

  std::vector<std::string> Strings(uint64_t h, uint64_t obj) {
    uint64_t count = ZRF_COUNT_UNLIMITED;
    EXPECT_EQ(ZrfObjRawGetCnt_NT(&count, 0, 1, h, obj), 0);
    char** strings = nullptr;
    EXPECT_EQ(ZrfObjRawGetStringU_NT(&strings, nullptr, 0, &count, h, obj, 1), 0);
    std::vector<std::string> out;
    for (uint64_t i = 0; i < count; ++i) {
      out.emplace_back(strings[i]);
      ZrfMemFree_NT(reinterpret_cast<void**>(&strings[i]));
    }
    ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
    return out;
  }

  // A property's value by name, through the handle's object.
  template <typename T>
  T Prop(uint64_t h, uint64_t obj, const std::string& name) {
    uint64_t id = ZRF_PROP_NONE;
    EXPECT_EQ(ZrfPropGetIdByNameU_NT(name.c_str(), &id, h, obj), 0);
    T value{};
    EXPECT_EQ(ZrfPropGetU_NT(&value, h, obj, id), 0) << name;
    return value;
  }

  std::string StringProp(uint64_t h, uint64_t obj, const std::string& name) {
    char* text = Prop<char*>(h, obj, name);
    if (text == nullptr) return "<none>";
    std::string out(text);
    ZrfMemFree_NT(reinterpret_cast<void**>(&text));
    return out;
  }
};

#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/io_test_support.h"
#include "zarf.h"

// Files opened through the exported functions in a fresh directory. Every
// handle still open after the test is closed there, and must close cleanly.
class ApiFileTest : public IoTempDirTest {
 protected:
  void TearDown() override {
    for (uint64_t h : open_) EXPECT_EQ(0, ZrfFileClose_NT(h));
    IoTempDirTest::TearDown();
  }

  // Opens (or creates) a file of the test's directory in the newest version.
  uint64_t OpenFile(const std::string& name, uint32_t mode) {
    uint64_t h = ZRF_FILE_NONE;
    EXPECT_EQ(0, ZrfFileOpenExU_NT(PathOf(name).c_str(), mode, 0, ZRF_FORMAT_VERSION_4713, &h));
    if (h != ZRF_FILE_NONE) open_.push_back(h);
    return h;
  }

  void Close(uint64_t h) {
    EXPECT_EQ(0, ZrfFileClose_NT(h));
    const auto it = std::find(open_.begin(), open_.end(), h);
    if (it != open_.end()) open_.erase(it);
  }

  static uint64_t Obj(uint64_t h, const std::string& path) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT(path.c_str(), h, &id));
    return id;
  }

  std::vector<uint64_t> open_;
};

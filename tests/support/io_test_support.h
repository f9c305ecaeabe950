/*
 * Gives each test its own scratch directory and plain helpers that write, read and measure files
 * there through the standard library and stat.
 */
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/error_code_test_support.h"
#include "support/temp_dir_test_support.h"

// A fresh directory per test, removed with everything in it afterwards.
class IoTempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test before dir_ is set from an empty path, with which PathOf would name files
    // directly under the root.
    ASSERT_FALSE(temp_.path().empty());
    dir_ = temp_.path();
  }
  void TearDown() override { temp_.Remove(); }

  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static int64_t OsSize(const std::string& path) {
    // A failed stat gives -1, which keeps a missing file apart from an empty one of size 0.
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
  }

  ScopedTempDir temp_{"zarf-io-"};
  std::string dir_;
};

/*
 * Builds files through the library and hands them to the tool, whose status and output the tests
 * compare. Writer holds one open handle, and its setters look the object up by path or create it
 * first, so calls can come in any order. ZarfTool runs the tool on paths in the temporary
 * directory and parses JSON or CSV output, failing the test on a non-zero status.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "support/io_test_support.h"
#include "zarf.h"

// The fixture of the tests that run the zarf tool on files written through
// the library.

// Writes a file through the library; closes it when it goes.
class Writer {
 public:
  Writer(const std::string& path, uint32_t version = ZRF_FORMAT_VERSION_4713, uint32_t flags = 0) {
    EXPECT_EQ(0, ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, flags | ZRF_OPEN_FLAG_NO_DEFAULT_EXT, version,
                                   &file_));
  }
  ~Writer() { Close(); }
  void Close() {
    // Clearing the handle below makes a second call harmless, so a test may close early and still
    // let the destructor run.
    if (file_ != ZRF_FILE_NONE) {
      EXPECT_EQ(0, ZrfFileClose_NT(file_));
    }
    file_ = ZRF_FILE_NONE;
  }
  uint64_t Obj(const std::string& path) {
    uint64_t id = ZRF_OBJ_NONE;
    EXPECT_EQ(0, ZrfObjCreateOrGetU_NT(path.c_str(), file_, &id)) << path;
    return id;
  }
  template <typename T>
  void Prop(const std::string& path, const char* name, uint32_t type, T value) {
    EXPECT_EQ(0, ZrfPropSetU_NT(name, type, &value, file_, Obj(path))) << name;
  }
  void Text(const std::string& path, const char* name, const char* value) {
    EXPECT_EQ(0, ZrfPropSetU_NT(name, ZRF_TYPE_STRING, value, file_, Obj(path))) << name;
  }
  template <typename T>
  void Values(const std::string& path, uint32_t type, const std::vector<T>& values) {
    EXPECT_EQ(0, ZrfObjRawSet_NT(type, values.size(), values.data(), file_, Obj(path))) << path;
  }
  // The pointers borrow from the caller's strings, which outlive the library call.
  void Strings(const std::string& path, const std::vector<std::string>& strings) {
    std::vector<const char*> pointers;
    for (const std::string& s : strings) pointers.push_back(s.c_str());
    EXPECT_EQ(0, ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, pointers.size(), pointers.data(), nullptr, file_, Obj(path)));
  }
  void Flush() { EXPECT_EQ(0, ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file_)); }
  uint64_t Handle() const { return file_; }

 private:
  uint64_t file_ = ZRF_FILE_NONE;
};

class ZarfTool : public IoTempDirTest {
 protected:
  ToolRun Run(const std::vector<std::string>& args) { return RunTool(args, dir_); }

  Json InfoJson(const std::string& path) {
    const ToolRun run = Run({"info", path, "--json"});
    EXPECT_EQ(0, run.status) << run.err;
    bool ok = false;
    Json json = JsonParser(run.out).Parse(&ok);
    EXPECT_TRUE(ok) << run.out;
    return json;
  }

  // The first row is the header, so n values give n + 1 rows.
  std::vector<std::vector<std::string>> DumpRows(const std::vector<std::string>& args) {
    const ToolRun run = Run(args);
    EXPECT_EQ(0, run.status) << run.err;
    bool ok = false;
    auto rows = ParseCsv(run.out, &ok);
    EXPECT_TRUE(ok) << run.out;
    return rows;
  }

  // A file of one group with a number, a string and a timestamp channel.
  std::string SmallFile(uint32_t version = ZRF_FORMAT_VERSION_4713, uint32_t flags = 0) {
    const std::string path = PathOf("small.zarf");
    // Destroyed on return, so the file is closed before a caller runs the tool on it.
    Writer w(path, version, flags);
    w.Text("/", "title", "small \"test\" file");
    w.Prop("/'g'", "rate", ZRF_TYPE_I32, int32_t{100});
    w.Values("/'g'/'a'", ZRF_TYPE_F64, std::vector<double>{1.5, -2, 0.1});
    w.Text("/'g'/'a'", "unit_string", "V");
    w.Strings("/'g'/'s'", {"x", "y"});
    w.Flush();
    // A second write to the same path appends: channel a ends with 3 + 1 = 4 values, spread over
    // two flushes.
    w.Values("/'g'/'a'", ZRF_TYPE_F64, std::vector<double>{1e300});
    w.Flush();
    return path;
  }

  // The tool's stderr mentions the not-implemented code of the library.
  static bool NotBuiltYet(const ToolRun& run) { return run.err.find("(code -2599)") != std::string::npos; }
};

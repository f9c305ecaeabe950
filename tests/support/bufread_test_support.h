#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/zrfIdx.h"
#include "format/zrfCursor.h"
#include "model/zrfFile.h"
#include "format/zrfObjPath.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "support/error_code_test_support.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

// A file model built in memory and handles on it that the exported
// functions find through the registry, without opening anything on disk.
class BufFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_.writer.finished = true;  // nothing on disk to close
    file_.format.version = 4713;
    file_.io.dataPath = "/tmp/bufread-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  void TearDown() override {
    for (const auto& h : handles_) {
      zrfRegistry().Remove(h.id);
      zrfFileLockGuard guard(h.id);
      guard.ReleaseBinding(h.id);
    }
  }

  // Adds an object to the file model, as the loader leaves it.
  zrfObj& AddFileObj(const std::string& path) {
    auto obj = std::make_unique<zrfObj>(path, &file_);
    obj->level = zrfObjLevel(path);
    obj->inFile = true;
    const uint64_t id = file_.model.Add(std::move(obj));
    return file_.model.ById(id);
  }

  static void SetStringProp(zrfObj& obj, const std::string& name, const std::string& value) {
    zrfCursor cursor(value.c_str(), value.size() + 1);
    obj.SetProp(name, zrfTypeString, cursor);
  }

  // A new handle on the file, registered and bound to the file's lock.
  uint64_t OpenHandle() {
    Handle h;
    h.handleState = std::make_unique<zrfHandle>(&file_);
    h.id = zrfRegistry().Add(h.handleState.get());
    zrfFileLockGuard guard(file_.io.dataPath);
    guard.Bind(h.id);
    file_.handles.push_back(h.handleState.get());
    handles_.push_back(std::move(h));
    return handles_.back().id;
  }

  zrfHandle& Buffer(uint64_t handle) { return *zrfRegistry().Find(handle); }

  // The paths of the handle's selected objects, in id order.
  std::vector<std::string> SelectedPaths(uint64_t handle) {
    std::vector<std::string> paths;
    const zrfObjLookUp& view = Buffer(handle).view.objects;
    for (uint64_t id = 0; id < view.IdLimit(); ++id) {
      const zrfObj* obj = view.At(id);
      if (obj != nullptr && obj->selected) paths.push_back(obj->Path());
    }
    return paths;
  }

  struct Handle {
    std::unique_ptr<zrfHandle> handleState;
    uint64_t id = 0;
  };

  zrfFile file_;
  std::vector<Handle> handles_;
};

#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh directory under TMPDIR (else /tmp), named `prefix` plus six random
// characters, removed with everything in it when this goes. `path()` is
// empty when the directory could not be made.
class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::string& prefix = "zarf-test-") {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScopedTempDir() { Remove(); }
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Removes the directory now (a fixture's TearDown); `path()` keeps the name.
  void Remove() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

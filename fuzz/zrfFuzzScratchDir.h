#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zrfFuzz {

// A directory of this process for the files a harness writes: in TMPDIR,
// else in memory-backed /dev/shm when there is one, else /tmp. Created on
// first use and removed at a normal exit; after a crash it stays for a look.
class zrfScratchDir {
 public:
  zrfScratchDir() {
    const char* base = std::getenv("TMPDIR");
    const std::string root = base != nullptr && *base ? base : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    std::string pattern = root + "/zarf-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("zarf fuzz: mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~zrfScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

inline const std::string& ScratchDir() {
  static const zrfScratchDir dir;
  return dir.Path();
}

// Replaces the file at path with the bytes.
inline void WriteBytes(const std::string& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || (size != 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
    std::perror("zarf fuzz: writing a scratch file");
    std::abort();
  }
}

}  // namespace zrfFuzz

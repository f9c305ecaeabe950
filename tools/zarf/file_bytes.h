#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A file read by byte offset, for the commands that look at a data file's
// bytes themselves rather than through the library. Closes it when it goes.
class FileBytes {
 public:
  // Opens `path` for reading; throws a CliError that names the path when
  // it cannot (the library's "not found" or "no access" code).
  explicit FileBytes(const std::string& path);

  // The size when it was opened.
  uint64_t Size() const { return size_; }
  // The file's size now (it may grow while a writer appends).
  uint64_t CurrentSize() const;
  // Reads exactly `size` bytes at `offset`; false when they are not all there.
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const;
  bool ReadAt(uint64_t offset, size_t size, std::vector<unsigned char>* out) const;

 private:
  struct Closer {
    void operator()(FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<FILE, Closer> file_;
  uint64_t size_ = 0;
};

// Whether something exists at `path`.
bool PathExists(const std::string& path);

// What the library appends to a data file's name for its index file.
constexpr char kIndexSuffix[] = "_index";

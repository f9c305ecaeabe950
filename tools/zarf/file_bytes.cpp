#include "file_bytes.h"

#include <sys/stat.h>

#include <cerrno>

#include "cli_error.h"
#include "zarf.h"

FileBytes::FileBytes(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
  struct stat status {};
  if (!file_ || fstat(fileno(file_.get()), &status) != 0) {
    Check(errno == ENOENT ? ZRF_ERR_NOT_FOUND : ZRF_ERR_FILE_ACCESS, path);
  }
  size_ = static_cast<uint64_t>(status.st_size);
}

uint64_t FileBytes::CurrentSize() const {
  struct stat status {};
  return fstat(fileno(file_.get()), &status) == 0 ? static_cast<uint64_t>(status.st_size) : size_;
}

bool FileBytes::ReadAt(uint64_t offset, void* buffer, size_t size) const {
  if (size == 0) return true;
  return fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(buffer, 1, size, file_.get()) == size;
}

bool FileBytes::ReadAt(uint64_t offset, size_t size, std::vector<unsigned char>* out) const {
  out->resize(size);
  return ReadAt(offset, out->data(), size);
}

bool PathExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

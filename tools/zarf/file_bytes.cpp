/*
 * Reads parts of a file by offset through one stdio stream that a FileBytes opens once and owns.
 * The constructor opens it and notes its size; reads seek first and succeed only when the whole
 * range arrives. They move the same stream position, so threads sharing one object must take
 * turns.
 */
#include "file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli_error.h"
#include "zarf.h"

namespace {

// Opens `path` for reading without waiting: a FIFO, a socket or a directory
// is refused (EINVAL) instead of blocking the tool or reading as empty.
FILE* OpenWithoutWaiting(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (fstat(fd, &status) != 0 || S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode) || S_ISDIR(status.st_mode)) {
    close(fd);
    errno = EINVAL;
    return nullptr;
  }
  // Non-blocking mode was needed only for the open, which could otherwise hang on a FIFO with no
  // writer; later reads use ordinary blocking mode.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

FileBytes::FileBytes(const std::string& path) : file_(OpenWithoutWaiting(path)) {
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
  // The vector keeps this size even when the read fails, so use its bytes only on true.
  out->resize(size);
  return ReadAt(offset, out->data(), size);
}

bool PathExists(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0;
}

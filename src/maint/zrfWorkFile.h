#pragma once

#include <string>

// A new, empty file created beside a chosen path under a name nobody can
// predict (the path with a random suffix), so that a rewrite never writes
// through a name someone else may have prepared. The file is removed again
// when the owner goes away, unless it was handed over.
class zrfWorkFile {
 public:
  // Creates `near` + "." + six random characters. Fails with the errno
  // translation of 6 when the directory does not take a new file.
  explicit zrfWorkFile(const std::string& near);
  ~zrfWorkFile();
  zrfWorkFile(const zrfWorkFile&) = delete;
  zrfWorkFile& operator=(const zrfWorkFile&) = delete;

  // UTF-8 path of the file.
  const std::string& Path() const { return path_; }
  // The file now lives on under another name (it was renamed): nothing is
  // removed any more.
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

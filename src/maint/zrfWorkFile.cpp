#include "maint/zrfWorkFile.h"

#include "io/zrfStorage.h"

zrfWorkFile::zrfWorkFile(const std::string& near) : path_(zrfDiskStorage().CreateBeside(near)) {}

zrfWorkFile::~zrfWorkFile() {
  if (!path_.empty()) zrfDiskStorage().Discard(path_);
}

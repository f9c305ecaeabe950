#include "maint/zrfWorkFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/zrfThrow.h"
#include "io/zrfOsPath.h"

namespace {

const char kSuffixTemplate[] = ".XXXXXX";
constexpr size_t kSuffixLength = sizeof kSuffixTemplate - 1;

}  // namespace

zrfWorkFile::zrfWorkFile(const std::string& near) {
  const std::string pattern = zrfOsPath(near) + kSuffixTemplate;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  errno = 0;
  const int fd = mkstemp(name.data());
  if (fd < 0) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  close(fd);
  // The random part is plain ASCII, the same in both encodings.
  const std::string made(name.data());
  path_ = near + made.substr(made.size() - kSuffixLength);
}

zrfWorkFile::~zrfWorkFile() {
  if (!path_.empty()) std::remove(zrfOsPath(path_).c_str());
}

#include "base/zrfLogger.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "base/zrfIniFile.h"

// The mutex is defined before the logger so that it outlives it.
zrfMutex zrfLogMutex;

namespace {

zrfLogger theLogger;

// Reused by every entry; only touched under zrfLogMutex.
constexpr int kMaxFrames = 256;
std::array<void*, kMaxFrames> backtraceFrames;

struct FreeDeleter {
  void operator()(char** p) const { std::free(p); }
};

}  // namespace

zrfLogger::zrfLogger() noexcept {
  try {
    configure(libraryPath());
  } catch (...) {
    enabled_ = false;  // Out of memory while loading: the log stays off.
    path_.clear();
  }
}

zrfLogger::zrfLogger(const std::string& libraryPath) noexcept {
  try {
    configure(libraryPath);
  } catch (...) {
    enabled_ = false;
    path_.clear();
  }
}

zrfLogger::~zrfLogger() {
  enabled_ = false;
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
}

std::string zrfLogger::libraryPath() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&zrfLogFailure), &info) == 0 || info.dli_fname == nullptr) {
    return std::string();
  }
  return info.dli_fname;
}

void zrfLogger::configure(const std::string& libraryPath) {
  const size_t dirEnd = libraryPath.find_last_of("/\\");
  if (dirEnd == std::string::npos) return;
  const std::string iniPath = libraryPath.substr(0, dirEnd + 1) + "kxzarf.ini";

  std::string switchValue;
  if (!zrfIniFileLookup(iniPath, "ZARF_LOG", "KX_ZARF_LOG", switchValue) || switchValue != "True") {
    return;
  }

  // An empty setting is taken as no setting, not as the root directory.
  std::string directory;
  if (!zrfIniFileLookup(iniPath, "ZARF_LOG", "KX_ZARF_LOG_PATH", directory) || directory.empty()) {
    const char* tmpdir = std::getenv("TMPDIR");
    directory = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  }
  path_ = directory + "/zarf-" + std::to_string(getpid()) + ".log";
  enabled_ = true;
}

bool zrfLogger::openStream() {
  if (path_.empty()) return false;

  // The log usually lives in a shared directory under a predictable name:
  // never follow a symbolic link planted there, never block on a FIFO,
  // write only to a regular file of our own, and keep it private.
  const int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                      0600);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return false;
  }
  stream_ = fdopen(fd, "a");
  if (stream_ == nullptr) {
    close(fd);
    return false;
  }
  return true;
}

void zrfLogger::writeEntry() noexcept {
  // The failure being raised may be reported from errno; leave it as it was.
  const int savedErrno = errno;
  {
    zrfMutexLock lock(zrfLogMutex);
    if (openStream()) {
      const time_t now = std::time(nullptr);
      struct tm local {};
      localtime_r(&now, &local);
      struct timeval tv {};
      gettimeofday(&tv, nullptr);
      std::fprintf(stream_, "Date: %04d.%02d.%02d Time:\t%02d:%02d:%02d:%03ld\n", local.tm_year + 1900,
                   local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<long>(tv.tv_usec / 1000));
      std::fprintf(stream_, "ThreadID:%lu\n", static_cast<unsigned long>(syscall(SYS_gettid)));

      const int frames = backtrace(backtraceFrames.data(), kMaxFrames);
      const std::unique_ptr<char*, FreeDeleter> symbols(backtrace_symbols(backtraceFrames.data(), frames));
      if (symbols) {
        for (int i = 0; i < frames; ++i) std::fprintf(stream_, "%s\n", symbols.get()[i]);
      }

      std::fclose(stream_);
      stream_ = nullptr;
    }
  }
  errno = savedErrno;
}

void zrfLogFailure() noexcept {
  if (theLogger.enabled()) theLogger.writeEntry();
}

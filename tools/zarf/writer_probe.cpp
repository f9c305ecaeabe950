// Finding a writer of a file among the processes in /proc.
#include "writer_probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using Directory = std::unique_ptr<DIR, int (*)(DIR*)>;

// Picks the process and descriptor entries out of a /proc listing, leaving out names such as "."
// and "self".
bool IsNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

// The access mode of an open descriptor, from the "flags:" line (octal) of
// its fdinfo; O_RDONLY when it cannot be read.
int AccessMode(const std::string& fdinfo) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(fdinfo.c_str(), "r"), std::fclose);
  if (!in) return O_RDONLY;
  char line[256];
  while (std::fgets(line, sizeof line, in.get()) != nullptr) {
    unsigned long flags = 0;
    // For example, "flags: 0100002" masked with O_ACCMODE leaves 2, which is O_RDWR.
    if (std::sscanf(line, "flags: %lo", &flags) == 1) return static_cast<int>(flags) & O_ACCMODE;
  }
  return O_RDONLY;
}

bool WritesFile(const std::string& pid, const struct stat& target) {
  const std::string fdDir = "/proc/" + pid + "/fd";
  Directory fds(opendir(fdDir.c_str()), closedir);
  // The process may have ended or belong to another user; it then counts as not writing.
  if (!fds) return false;
  while (const dirent* entry = readdir(fds.get())) {
    if (!IsNumber(entry->d_name)) continue;
    struct stat opened {};
    // stat follows the link to the open file itself, so the comparison below is by device and
    // inode and also matches a file opened under another name.
    if (stat((fdDir + "/" + entry->d_name).c_str(), &opened) != 0) continue;
    if (opened.st_dev != target.st_dev || opened.st_ino != target.st_ino) continue;
    // Both O_WRONLY and O_RDWR count as writing.
    if (AccessMode("/proc/" + pid + "/fdinfo/" + entry->d_name) != O_RDONLY) return true;
  }
  return false;
}

}  // namespace

bool OtherProcessWrites(const std::string& path) {
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return false;
  const std::string self = std::to_string(getpid());
  Directory processes(opendir("/proc"), closedir);
  if (!processes) return false;
  while (const dirent* entry = readdir(processes.get())) {
    // This process is skipped, so its own descriptors never count.
    if (!IsNumber(entry->d_name) || self == entry->d_name) continue;
    if (WritesFile(entry->d_name, target)) return true;
  }
  return false;
}

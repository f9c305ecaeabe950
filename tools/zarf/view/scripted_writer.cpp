// Writes a ZARF file as told, one command a line on standard input, for the
// tests and the benchmark of zarf view:
//   append PATH N   appends N float64 values to the channel (created with
//                   wf_increment 0.001 s and unit V when new); value i of a
//                   channel is sin(2 pi i / 1000) + i / 1e6
//   flush           writes everything to disk; prints "flushed MS TOTAL"
//                   (milliseconds since 1970 after the flush, values written)
//   close           closes the file; prints "closed"
// Usage: zarf_scripted_writer FILE
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zarf.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kIncrement = 0.001;
constexpr double kPeriod = 1000;
constexpr double kDrift = 1e6;
constexpr uint64_t kMaxAppend = uint64_t{1} << 24;

void Check(int32_t code, const std::string& what) {
  if (code == 0) return;
  std::fprintf(stderr, "zarf_scripted_writer: %s failed with code %d\n", what.c_str(), static_cast<int>(code));
  std::exit(1);
}

double NowMs() {
  timeval now {};
  gettimeofday(&now, nullptr);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zarf_scripted_writer FILE < COMMANDS\n");
    return 2;
  }
  uint64_t file = ZRF_FILE_NONE;
  std::remove(argv[1]);
  std::remove((std::string(argv[1]) + "_index").c_str());
  Check(ZrfFileOpenExU_NT(argv[1], ZRF_OPEN_MODE_CREATE, ZRF_OPEN_FLAG_NO_DEFAULT_EXT, ZRF_FORMAT_VERSION_4713, &file),
        "opening");
  std::map<std::string, uint64_t> written;
  uint64_t total = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "append") {
      std::string path;
      uint64_t n = 0;
      words >> path >> n;
      if (path.empty() || n == 0 || n > kMaxAppend) Check(ZRF_ERR_INVALID_ARGUMENT, line);
      uint64_t channel = ZRF_OBJ_NONE;
      Check(ZrfObjCreateOrGetU_NT(path.c_str(), file, &channel), path);
      uint64_t& done = written[path];
      if (done == 0) {
        Check(ZrfPropSetU_NT("wf_increment", ZRF_TYPE_F64, &kIncrement, file, channel), "wf_increment");
        Check(ZrfPropSetU_NT("unit_string", ZRF_TYPE_STRING, "V", file, channel), "unit_string");
      }
      std::vector<double> values(n);
      for (uint64_t k = 0; k < n; ++k) {
        const double i = static_cast<double>(done + k);
        values[k] = std::sin(2 * kPi * i / kPeriod) + i / kDrift;
      }
      Check(ZrfObjRawSet_NT(ZRF_TYPE_F64, n, values.data(), file, channel), path);
      done += n;
      total += n;
    } else if (command == "flush") {
      Check(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file), "flushing");
      std::printf("flushed %.3f %llu\n", NowMs(), static_cast<unsigned long long>(total));
      std::fflush(stdout);
    } else if (command == "close") {
      break;
    } else if (!command.empty()) {
      Check(ZRF_ERR_INVALID_ARGUMENT, "unknown command " + command);
    }
  }
  Check(ZrfFileClose_NT(file), "closing");
  std::printf("closed\n");
  return 0;
}

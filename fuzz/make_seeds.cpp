// Writes the seed corpus of every harness: make_seeds <directory> creates
// <directory>/<harness>/<seed name> for each seed.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/zrfFuzzSeeds.h"

namespace {

// Stops at the first seed that cannot be written. The mkdir result is ignored, so an existing
// directory is reused and a missing one shows when fopen fails.
bool WriteAll(const std::string& dir, const std::vector<zrfFuzz::zrfSeed>& seeds) {
  mkdir(dir.c_str(), 0755);
  for (const zrfFuzz::zrfSeed& seed : seeds) {
    const std::string path = dir + "/" + seed.name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const size_t n = seed.bytes.size();
    // An empty seed skips fwrite, since data() may be null, and counts as written.
    const bool written = n == 0 || std::fwrite(seed.bytes.data(), 1, n, f) == n;
    // Closing comes first, so a short write still releases the file and an error from the final
    // flush counts.
    if (std::fclose(f) != 0 || !written) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  mkdir(root.c_str(), 0755);
  const zrfFuzz::zrfHarnessSeeds seeds = zrfFuzz::HarnessSeeds();
  const bool ok = WriteAll(root + "/inmem_open", seeds.inMemOpen) &&
                  WriteAll(root + "/segment_decode", seeds.segmentDecode) &&
                  WriteAll(root + "/data_index", seeds.dataIndex) &&
                  WriteAll(root + "/scaled_read", seeds.scaledRead);
  if (!ok) std::perror("make_seeds");
  // A nonzero SeedFailures() gives exit code 1 even when every file was written.
  return ok && zrfFuzz::SeedFailures() == 0 ? 0 : 1;
}

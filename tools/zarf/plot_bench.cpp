// Writes a file with one channel of many values, for timing `zarf plot`:
//   zarf_plot_bench big.zarf 100000000
//   /usr/bin/time -v zarf plot big.zarf bench/signal -o big.svg
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zarf.h"

// Creates a file and appends a computed signal to one channel, a block at a time, so memory use
// stays the same however many values are asked for. The first library code that is not 0 ends the
// loop and decides the exit status.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zarf_plot_bench FILE [VALUES]\n");
    return 2;
  }
  const uint64_t total = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 100000000;
  const uint64_t block = 1 << 20;
  uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
  int32_t code = ZrfFileOpenExU_NT(argv[1], ZRF_OPEN_MODE_CREATE, ZRF_OPEN_FLAG_NO_DEFAULT_EXT,
                                   ZRF_FORMAT_VERSION_4713, &file);
  std::vector<double> values(block);
  // At this step the default 100000000 values span 10000 units of time, or four periods of the
  // slow wave.
  const double increment = 1e-4;
  for (uint64_t first = 0; code == 0 && first < total; first += block) {
    // The last block may be short: the default total makes 95 full blocks and one of 385280
    // values.
    const uint64_t n = total - first < block ? total - first : block;
    for (uint64_t k = 0; k < n; ++k) {
      const double t = static_cast<double>(first + k) * increment;
      // A slow wave under a fast one: the envelope shows both.
      values[k] = std::sin(2 * 3.14159265358979 * t / 2500) + 0.3 * std::sin(2 * 3.14159265358979 * 3 * t);
    }
    code = ZrfObjCreateOrGetU_NT("/'bench'/'signal'", file, &channel);
    // Set once, with the first block, as the property belongs to the channel and not to a block.
    if (code == 0 && first == 0) code = ZrfPropSetU_NT("wf_increment", ZRF_TYPE_F64, &increment, file, channel);
    if (code == 0) code = ZrfObjRawSet_NT(ZRF_TYPE_F64, n, values.data(), file, channel);
    if (code == 0) code = ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file);
  }
  // An opened file is closed even after a failure, and an earlier code is kept over the one for
  // closing.
  if (file != ZRF_FILE_NONE && ZrfFileClose_NT(file) != 0 && code == 0) code = ZRF_ERR_CLOSE_FAILED;
  if (code != 0) {
    std::fprintf(stderr, "zarf_plot_bench: failed with code %d\n", static_cast<int>(code));
    return 1;
  }
  std::printf("wrote %llu values to /'bench'/'signal' of %s\n", static_cast<unsigned long long>(total), argv[1]);
  return 0;
}

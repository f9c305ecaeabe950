#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Values to cut from channels of one group while a file is rewritten.
struct zrfDeleteRequest {
  static constexpr uint32_t kAtEnd = 1;
  static constexpr uint64_t kAll = 0xFFFFFFFFFFFFFFFFull;

  std::string groupName;              // a name, not a path (UTF-8)
  std::vector<std::string> channels;  // of that group; empty: every channel
  // kAtEnd removes trailing values; any other value leading ones. Only 0
  // also moves the waveform start.
  uint32_t position = 0;
  uint64_t count = 0;  // values per channel; kAll: all of them
  // Channels left without values (and their group) stay in the file.
  bool keepEmptied = false;
};

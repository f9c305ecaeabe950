#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cell_value.h"

// Reads one channel's values from the file, a block at a time, in the type
// the library delivers on the handle (scaled values once the handle's
// scaler chain for the channel is built).
class ChannelReader {
 public:
  ChannelReader(uint64_t handle, uint64_t channel, uint32_t deliveredType);

  uint32_t Type() const { return type_; }
  // Reads up to `count` values from value `first` into the block and
  // returns how many arrived (0 past the end). Throws a CliError on failure.
  uint64_t Read(uint64_t first, uint64_t count);
  uint64_t Size() const { return size_; }
  CellValue At(uint64_t i) const;
  // The block as the library handed it out, for writing it again: Size()
  // values of the type's width, or the strings of a string channel.
  const unsigned char* Bytes() const { return bytes_.data(); }
  const std::vector<std::string>& Strings() const { return strings_; }
  // The block's values as numbers (NaN where a value is not a number).
  void Numbers(std::vector<double>* out) const;

 private:
  uint64_t handle_;
  uint64_t channel_;
  uint32_t type_;
  uint32_t width_ = 0;
  uint64_t size_ = 0;
  std::vector<unsigned char> bytes_;
  std::vector<std::string> strings_;
};

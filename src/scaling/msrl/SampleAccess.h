#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace nKXMSRL100 {

// Samples sit at output + k * stride with no alignment promised, so they
// are loaded and stored by copying their bytes.

inline uint8_t* SampleAt(void* output, uint32_t stride, uint64_t k) {
  return static_cast<uint8_t*>(output) + k * stride;
}

template <typename T>
T LoadSample(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void StoreSample(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

// Replaces each of `count` doubles at the stride by fn(value). Adjacent
// doubles, the usual case, get a loop with a constant step, which the
// compiler can vectorise.
template <typename Fn>
void TransformDoubles(void* output, uint32_t stride, uint64_t count, Fn fn) {
  if (stride == sizeof(double)) {
    uint8_t* out = static_cast<uint8_t*>(output);
    for (uint64_t k = 0; k < count; ++k) {
      uint8_t* at = out + k * sizeof(double);
      StoreSample<double>(at, fn(LoadSample<double>(at)));
    }
    return;
  }
  for (uint64_t k = 0; k < count; ++k) {
    uint8_t* at = SampleAt(output, stride, k);
    StoreSample<double>(at, fn(LoadSample<double>(at)));
  }
}

// Scalers with several inputs work through their count in blocks of this
// many samples, with one scratch array of this size per further input.
constexpr uint32_t kBlockSamples = 1024;

// Calls block(done, n) for consecutive blocks of at most kBlockSamples
// samples, done being the samples before the block.
template <typename Fn>
void ForEachBlock(uint64_t count, Fn block) {
  for (uint64_t done = 0; done < count;) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count - done, kBlockSamples));
    block(done, n);
    done += n;
  }
}

}  // namespace nKXMSRL100

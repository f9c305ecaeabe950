/*
 * Supplies a fake leaf scaler and the raw records to feed it, for testing scalers without real
 * channel data. Records interleaves two series of doubles, Leaf makes a scaler that reads one of
 * them by offset, and the ScaleDoubles and ScaleCounts helpers run a scaler over the records and
 * return its output. The leaf's call log and the shared count of live leaves let a test check how
 * it was driven and when it was destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tAnalogScaler.h"

namespace scaling_test {

using nKXMSRL100::iScaler;

// Leaves alive right now, so that tests can see a tree being destroyed.
inline int& LiveLeaves() {
  // A static local of an inline function is one object across all translation units, so
  // constructor and destructor adjust the same count.
  static int live = 0;
  return live;
}

// A leaf that reads one double per record of one raw buffer, at a byte
// offset, and delivers it in the formats it is told to support: as a
// double, as a 32-bit or 64-bit integer, or as a line state (nonzero).
// It records each Scale call.
class tTestLeaf : public nKXMSRL100::tAnalogScaler {
 public:
  struct Call {
    uint64_t first;
    uint64_t count;
    uint32_t format;
    // Copies of the pointers only, so they can be compared later but read only while the raw
    // buffers live.
    std::vector<const uint8_t*> buffers;
  };

  tTestLeaf(uint32_t buffer, uint32_t offset, std::vector<uint32_t> formats = {2, 6, 7, 14, 18},
            uint32_t bufferCount = 1)
      : buffer_(buffer), offset_(offset), formats_(std::move(formats)), bufferCount_(bufferCount) {
    ++LiveLeaves();
  }
  ~tTestLeaf() override { --LiveLeaves(); }

  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override {
    if (nKXMSRL100::StatusFailed(status) || rawBuffer != buffer_) return false;
    // Marks the 8 bytes of the double this leaf reads, so the mask must hold at least offset_ + 8
    // bytes.
    std::memset(mask + offset_, 0xFF, sizeof(double));
    return true;
  }

  bool IsFormatSupported(uint32_t format, int32_t* status) override {
    if (nKXMSRL100::StatusFailed(status)) return false;
    if (failQueries_) {
      *status = -77;
      return false;
    }
    return std::find(formats_.begin(), formats_.end(), format) != formats_.end();
  }

  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
             const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
             int32_t* status) override {
    if (nKXMSRL100::StatusFailed(status)) return;
    // Logged before the format check, so a call refused for its format still appears; one entered
    // with a failed status does not.
    calls.push_back(
        {first, count, format, std::vector<const uint8_t*>(rawBuffers, rawBuffers + bufferCount_)});
    if (!IsFormatSupported(format, status)) {
      *status = nKXMSRL100::kStatusUnsupportedFormat;
      return;
    }
    uint8_t* out = static_cast<uint8_t*>(output);
    for (uint64_t k = 0; k < count; ++k, out += stride) {
      double v;
      // With width 16, offset 8 and first 2, the value for k = 1 starts at byte 3 * 16 + 8 = 56.
      // Copying the bytes avoids any alignment demand on the buffer.
      std::memcpy(&v, rawBuffers[buffer_] + (first + k) * widths[buffer_] + offset_, sizeof v);
      Put(out, v, format);
    }
  }

  void FailQueries() { failQueries_ = true; }

  std::vector<Call> calls;

 private:
  static void Put(uint8_t* out, double v, uint32_t format) {
    // The cast drops the fraction: 2.9 becomes 2 and -1.5 becomes -1, which the 32-bit cases store
    // as 0xFFFFFFFF.
    const int64_t i = static_cast<int64_t>(v);
    switch (format) {
      case 2:
        std::memcpy(out, &v, 8);
        break;
      case 6:
      case 7: {
        const uint32_t u = static_cast<uint32_t>(i);
        std::memcpy(out, &u, 4);
        break;
      }
      case 14:
        std::memcpy(out, &i, 8);
        break;
      case 18:
        *out = v != 0 ? 1 : 0;
        break;
      default:
        break;
    }
  }

  uint32_t buffer_;
  uint32_t offset_;
  std::vector<uint32_t> formats_;
  // How many buffer pointers Scale copies into its log; the caller's array must have at least that
  // many.
  uint32_t bufferCount_;
  bool failQueries_ = false;
};

inline std::unique_ptr<iScaler> Leaf(uint32_t offset = 0,
                                     std::vector<uint32_t> formats = {2, 6, 7, 14, 18}) {
  return std::make_unique<tTestLeaf>(0, offset, std::move(formats));
}

// Records of 16 bytes: the first double at offset 0, the second at 8.
constexpr uint32_t kRecordWidth = 16;

inline std::vector<uint8_t> Records(const std::vector<double>& a,
                                    const std::vector<double>& b = {}) {
  std::vector<uint8_t> raw(a.size() * kRecordWidth);
  for (size_t k = 0; k < a.size(); ++k) {
    // A shorter or absent second series is padded with zeros; extra values in it are ignored.
    const double second = k < b.size() ? b[k] : 0.0;
    std::memcpy(raw.data() + k * kRecordWidth, &a[k], 8);
    std::memcpy(raw.data() + k * kRecordWidth + 8, &second, 8);
  }
  return raw;
}

// Runs a scaler over records of `raw` as doubles (stride 8).
inline std::vector<double> ScaleDoubles(iScaler& scaler, const std::vector<uint8_t>& raw,
                                        uint64_t first, uint64_t count, int32_t* status) {
  // The prefill shows which outputs a scaler left unwritten, for instance after refusing the call.
  std::vector<double> out(count, -12345.0);
  const uint8_t* buffers[] = {raw.data()};
  const uint32_t widths[] = {kRecordWidth};
  scaler.Scale(out.data(), sizeof(double), buffers, widths, first, count, nKXMSRL100::kFormatDouble,
               status);
  return out;
}

inline std::vector<double> ScaleDoubles(iScaler& scaler, const std::vector<uint8_t>& raw) {
  // Must start at 0, since the leaf does nothing when handed a failed status.
  int32_t status = 0;
  std::vector<double> out = ScaleDoubles(scaler, raw, 0, raw.size() / kRecordWidth, &status);
  EXPECT_EQ(status, 0);
  return out;
}

// The same for 32-bit samples in format 7 (stride 4).
inline std::vector<uint32_t> ScaleCounts(iScaler& scaler, const std::vector<uint8_t>& raw,
                                         int32_t* status) {
  const uint64_t count = raw.size() / kRecordWidth;
  std::vector<uint32_t> out(count, 0xDEADBEEF);
  const uint8_t* buffers[] = {raw.data()};
  const uint32_t widths[] = {kRecordWidth};
  scaler.Scale(out.data(), sizeof(uint32_t), buffers, widths, 0, count, nKXMSRL100::kFormatUInt32,
               status);
  return out;
}

}  // namespace scaling_test

#pragma once

#include <cstdint>

#include "zarf_errors.h"

namespace nKXMSRL100 {

// Scalers report through a signed 32-bit status passed by pointer. Every
// operation does nothing while the status is negative, so a chain of calls
// needs one check at its end. A null status counts as failed: without it a
// failure could not be reported.
inline bool StatusFailed(const int32_t* status) { return status == nullptr || *status < 0; }

// Stores a failure unless one is stored already; the first failure wins.
inline void SetStatus(int32_t* status, int32_t code) {
  if (!StatusFailed(status)) *status = code;
}

constexpr int32_t kStatusUnsupportedFormat = -200525;
// A scaler was asked to work before its input was attached, or was given a
// null input.
constexpr int32_t kStatusMissingInput = ZRF_ERR_NOT_SCALABLE;
constexpr int32_t kStatusSampleSizeFormat = ZRF_ERR_SCALER_29997;
constexpr int32_t kStatusCounterFormat = ZRF_ERR_SCALER_29999;

}  // namespace nKXMSRL100

#pragma once

#include <cstdint>

namespace nKXMSRL100 {

// Sample formats that a scaler is asked to deliver.
constexpr uint32_t kFormatNone = 0;
constexpr uint32_t kFormatDouble = 2;
constexpr uint32_t kFormatInt16 = 5;
constexpr uint32_t kFormatInt32 = 6;
constexpr uint32_t kFormatUInt32 = 7;
constexpr uint32_t kFormatInt16Alt = 11;
constexpr uint32_t kFormatInt64 = 14;
// One byte per sample: the state of a digital line.
constexpr uint32_t kFormatLineState = 18;

}  // namespace nKXMSRL100

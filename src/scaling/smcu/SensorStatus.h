#pragma once

#include <cstdint>

#include "zarf_errors.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// Status codes of the sensor scalers.

// A parameter names no known sensor model (a thermocouple type without a
// table, a rosette without a formula), so the scaler has nothing to
// evaluate. Scale creation reports it as a scaler that could not be built.
constexpr int32_t kStatusNoSensorModel = ZRF_ERR_NOT_SCALABLE;
// A format question was put to a scaler that answers with its input's
// answer, but it has no input.
constexpr int32_t kStatusNoInputToAsk = -29998;
// A calibration curve with a map method outside 0 ... 3.
constexpr int32_t kStatusUnknownMapMethod = -229710;

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

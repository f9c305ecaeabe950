#pragma once

#include <cstdint>

#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tRawBufferScaler.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// A leaf that reads analog raw values of type T from raw buffer records.
template <typename T>
class tAnalogRawBufferScaler : public nKXMSRL100::tRawBufferScaler<T>, public nKXMSRL100::tAnalogScaler {
 protected:
  tAnalogRawBufferScaler() = default;
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

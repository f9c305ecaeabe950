#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nKXMSRL100 {
class iScaler;
}
class zrfScaleParamRead;

// Builds the input scalers of a scale from its input sources, in order,
// after checking every one of them.
using zrfInputBuilder =
    std::function<std::vector<std::unique_ptr<nKXMSRL100::iScaler>>(const std::vector<uint32_t>& sources)>;

// Constructs the scaler of a scale of type `code` (3 ... 25) from its
// parameters and inputs. For "Table" `swapTable` gives the scaled values
// the role of the breakpoints and the pre-scaled values that of the output
// values. A scaler that cannot be constructed (null, or a negative status)
// fails with ZRF_ERR_NOT_SCALABLE; another code fails with ZRF_ERR_UNKNOWN_SCALE; the parameters
// fail as zrfScaleParamRead says.
std::unique_ptr<nKXMSRL100::iScaler> zrfConstructScaler(uint32_t code, const zrfScaleParamRead& params,
                                                        bool swapTable, const zrfInputBuilder& inputs);

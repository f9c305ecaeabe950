#pragma once

#include <cstdint>
#include <memory>

#include "scaling/msrl/iScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/iScaleWriter.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// The two owned inputs of a scaler that combines two input samples per
// record, in the order of its input sources.
class tScalerInputPair {
 public:
  // The scale numbers that name the two inputs as input sources.
  struct tSources {
    uint32_t first;
    uint32_t second;
  };

  // Attaches first, then second; see tScalerInput::Attach.
  void Attach(std::unique_ptr<nKXMSRL100::iScaler> first,
              std::unique_ptr<nKXMSRL100::iScaler> second, int32_t* status);

  const nKXMSRL100::tScalerInput& first() const { return first_; }
  const nKXMSRL100::tScalerInput& second() const { return second_; }

  // Both inputs mark their raw buffers, even when the first already reads
  // this one: each sample needs the records of both.
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) const;

  // Hands both inputs to the writer, first before second.
  tSources WriteInputs(iScaleWriter& writer, int32_t* status) const;

 private:
  nKXMSRL100::tScalerInput first_;
  nKXMSRL100::tScalerInput second_;
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

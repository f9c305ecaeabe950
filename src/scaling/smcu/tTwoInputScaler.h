#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/smcu/iWriteableScale.h"
#include "scaling/smcu/tScalerInputPair.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// The frame of a scaler that combines the samples of two inputs, TBase
// being tAnalogScaler or tReferenceCountingScaler. It owns both inputs,
// lets both mark their raw buffers, and writes its scale as both inputs
// first, "Scale_Type", the scaler's parameters and the two input sources
// "<type>_<first>_Input_Source" and "<type>_<second>_Input_Source". A
// scaler built on it holds its formats, its Scale and its parameters.
template <typename TBase>
class tTwoInputScaler : public TBase, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override {
    return inputs_.MarkStreamData(rawBuffer, mask, status);
  }

  // In the order of the input sources.
  void SetInputs(std::unique_ptr<nKXMSRL100::iScaler> first, std::unique_ptr<nKXMSRL100::iScaler> second,
                 int32_t* status) {
    inputs_.Attach(std::move(first), std::move(second), status);
  }

  void WriteScale(iScaleWriter& writer, int32_t* status) const override {
    if (nKXMSRL100::StatusFailed(status)) return;
    const tScalerInputPair::tSources sources = inputs_.WriteInputs(writer, status);
    writer.WriteString("Scale_Type", scaleType_, status);
    WriteParameters(writer, status);
    writer.WriteUInt32(scaleType_ + "_" + firstSource_ + "_Input_Source", sources.first, status);
    writer.WriteUInt32(scaleType_ + "_" + secondSource_ + "_Input_Source", sources.second, status);
  }

 protected:
  explicit tTwoInputScaler(std::string scaleType, const char* firstSource = "First",
                           const char* secondSource = "Second")
      : scaleType_(std::move(scaleType)), firstSource_(firstSource), secondSource_(secondSource) {}

  const tScalerInputPair& inputs() const { return inputs_; }

  // Stores a parameter unless *status is negative.
  template <typename T, typename V>
  static void SetParameter(T& parameter, V&& value, int32_t* status) {
    if (!nKXMSRL100::StatusFailed(status)) parameter = std::forward<V>(value);
  }

  // The parameters, written between "Scale_Type" and the input sources.
  virtual void WriteParameters(iScaleWriter&, int32_t*) const {}

 private:
  std::string scaleType_;
  const char* firstSource_;
  const char* secondSource_;
  tScalerInputPair inputs_;
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

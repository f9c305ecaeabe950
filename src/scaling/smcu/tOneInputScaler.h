#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/msrl/tAnalogScaler.h"
#include "scaling/msrl/tReferenceCountingScaler.h"
#include "scaling/msrl/tScalerInput.h"
#include "scaling/smcu/CounterSampleSize.h"
#include "scaling/smcu/iWriteableScale.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// The frame of a scaler with one input, TBase being tAnalogScaler or
// tReferenceCountingScaler. It owns the input and forwards MarkStreamData
// and, unless a scaler has its own list, IsFormatSupported to it. Scale
// lets the input write the samples and then has the scaler transform them
// in place; WriteScale hands the input to the writer and writes
// "Scale_Type", the scaler's parameters and "<prefix>_Input_Source". A
// scaler built on it holds only its formula and its parameters.
template <typename TBase>
class tOneInputScaler : public TBase, public iWriteableScale {
 public:
  bool MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) override {
    return input_.MarkStreamData(rawBuffer, mask, status);
  }

  bool IsFormatSupported(uint32_t format, int32_t* status) override {
    return input_.IsFormatSupported(format, status);
  }

  void Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers, const uint32_t* widths,
             uint64_t first, uint64_t count, uint32_t format, int32_t* status) final {
    if (!AcceptsScaleFormat(format, status)) return;
    input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
    if (nKXMSRL100::StatusFailed(status)) return;
    Transform(output, stride, count, format, status);
  }

  void SetInput(std::unique_ptr<nKXMSRL100::iScaler> input, int32_t* status) {
    input_.Attach(std::move(input), status);
  }

  void WriteScale(iScaleWriter& writer, int32_t* status) const override {
    if (nKXMSRL100::StatusFailed(status)) return;
    const uint32_t source = writer.WriteInput(input_.get(), status);
    writer.WriteString("Scale_Type", scaleType_, status);
    WriteParameters(writer, status);
    writer.WriteUInt32(std::string(propertyPrefix_) + "_Input_Source", source, status);
  }

 protected:
  // The property prefix is the scale type unless a scale names its
  // properties otherwise.
  explicit tOneInputScaler(const char* scaleType, const char* propertyPrefix = nullptr)
      : scaleType_(scaleType), propertyPrefix_(propertyPrefix ? propertyPrefix : scaleType) {}

  const nKXMSRL100::tScalerInput& input() const { return input_; }

  // Stores a parameter unless *status is negative.
  template <typename T, typename V>
  static void SetParameter(T& parameter, V&& value, int32_t* status) {
    if (!nKXMSRL100::StatusFailed(status)) parameter = std::forward<V>(value);
  }

  // Whether Scale asks the input at all; a scaler that refuses a format
  // sets its status here. By default the input decides.
  virtual bool AcceptsScaleFormat(uint32_t, int32_t* status) { return !nKXMSRL100::StatusFailed(status); }

  // Replaces the `count` samples in `format` that the input wrote at
  // output + k * stride. By default only doubles change.
  virtual void Transform(void* output, uint32_t stride, uint64_t count, uint32_t format, int32_t* status) {
    if (format == nKXMSRL100::kFormatDouble) TransformValues(output, stride, count, status);
  }

  // The scaler's formula over `count` doubles.
  virtual void TransformValues(void*, uint32_t, uint64_t, int32_t*) {}

  // The parameters, written between "Scale_Type" and the input source.
  virtual void WriteParameters(iScaleWriter&, int32_t*) const {}

 private:
  const char* scaleType_;
  const char* propertyPrefix_;
  nKXMSRL100::tScalerInput input_;
};

using tOneInputAnalogScaler = tOneInputScaler<nKXMSRL100::tAnalogScaler>;
using tOneInputCountingScaler = tOneInputScaler<nKXMSRL100::tReferenceCountingScaler>;

// A one-input scaler that delivers doubles and 32-bit counts: formats 2
// and 7, with their sample sizes.
class tDoubleOrCountScaler : public tOneInputCountingScaler {
 public:
  bool IsFormatSupported(uint32_t format, int32_t* status) override {
    if (nKXMSRL100::StatusFailed(status)) return false;
    return format == nKXMSRL100::kFormatDouble || format == nKXMSRL100::kFormatUInt32;
  }

  uint32_t GetSampleSize(uint32_t format, int32_t* status) override {
    if (nKXMSRL100::StatusFailed(status)) return 0;
    return DoubleOrUInt32SampleSize(format);
  }

 protected:
  using tOneInputCountingScaler::tOneInputCountingScaler;
};

// A one-input scaler that answers its input's sample sizes.
class tInputSizedScaler : public tOneInputCountingScaler {
 public:
  uint32_t GetSampleSize(uint32_t format, int32_t* status) override {
    return input().GetSampleSize(format, status);
  }

 protected:
  using tOneInputCountingScaler::tOneInputCountingScaler;
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

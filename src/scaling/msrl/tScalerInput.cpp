/*
 * Forwards scaler calls to the owned input after checking the status and the slot. Queries on an
 * empty slot answer false or 0 and leave the status alone, whereas Scale records a failure, so a
 * missing input shows up when samples are requested.
 */
#include "scaling/msrl/tScalerInput.h"

#include <utility>

#include "scaling/msrl/ScalerStatus.h"

namespace nKXMSRL100 {

void tScalerInput::Attach(std::unique_ptr<iScaler> input, int32_t* status) {
  if (StatusFailed(status)) return;
  if (input == nullptr) {
    // An input attached earlier stays in place.
    SetStatus(status, kStatusMissingInput);
    return;
  }
  // Destroys the input attached before, if there was one, so pointers obtained from get() do not
  // survive a second Attach.
  input_ = std::move(input);
}

bool tScalerInput::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) const {
  if (input_ == nullptr || StatusFailed(status)) return false;
  return input_->MarkStreamData(rawBuffer, mask, status);
}

bool tScalerInput::IsFormatSupported(uint32_t format, int32_t* status) const {
  if (input_ == nullptr || StatusFailed(status)) return false;
  return input_->IsFormatSupported(format, status);
}

uint32_t tScalerInput::GetSampleSize(uint32_t format, int32_t* status) const {
  if (input_ == nullptr || StatusFailed(status)) return 0;
  return input_->GetSampleSize(format, status);
}

void tScalerInput::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                         const uint32_t* widths, uint64_t first, uint64_t count, uint32_t format,
                         int32_t* status) const {
  if (StatusFailed(status)) return;
  if (input_ == nullptr) {
    SetStatus(status, kStatusMissingInput);
    return;
  }
  input_->Scale(output, stride, rawBuffers, widths, first, count, format, status);
}

}  // namespace nKXMSRL100

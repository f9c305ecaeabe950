#include "scaling/smcu/tGPSOffsetScaler.h"

#include <ctime>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CounterSampleSize.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kIRIGOffset = 1.01;

}  // namespace

tGPSOffsetScaler::tGPSOffsetScaler(uint32_t year)
    : year_(year), secondsInYear_(SecondsInYear(year)) {}

uint32_t tGPSOffsetScaler::LocalYear() {
  const time_t now = time(nullptr);
  struct tm local {};
  if (localtime_r(&now, &local) == nullptr) return 1970;
  return static_cast<uint32_t>(local.tm_year + 1900);
}

uint32_t tGPSOffsetScaler::SecondsInYear(uint32_t year) {
  const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
  return leap ? 31622400u : 31536000u;
}

bool tGPSOffsetScaler::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) {
  return input_.MarkStreamData(rawBuffer, mask, status);
}

bool tGPSOffsetScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  return format == kFormatDouble || format == kFormatUInt32;
}

uint32_t tGPSOffsetScaler::GetSampleSize(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return 0;
  return DoubleOrUInt32SampleSize(format);
}

void tGPSOffsetScaler::Scale(void* output, uint32_t stride, const uint8_t* const* rawBuffers,
                             const uint32_t* widths, uint64_t first, uint64_t count,
                             uint32_t format, int32_t* status) {
  input_.Scale(output, stride, rawBuffers, widths, first, count, format, status);
  if (StatusFailed(status) || format != kFormatDouble) return;
  TransformDoubles(output, stride, count, [this](double v) { return Offset(v); });
}

double tGPSOffsetScaler::Offset(double v) {
  v -= kSecondsPerDay;
  if (!useIRIGOffset_) return v;
  const double s = secondsInYear_;
  if (v >= s - kIRIGOffset) {
    yearWrapPending_ = true;
    return kIRIGOffset - (s - v);
  }
  if (yearWrapPending_) {
    ++year_;
    secondsInYear_ = SecondsInYear(year_);
    yearWrapPending_ = false;
  }
  return v + kIRIGOffset;
}

void tGPSOffsetScaler::SetUseIRIGOffset(bool use, int32_t* status) {
  if (!StatusFailed(status)) useIRIGOffset_ = use;
}

void tGPSOffsetScaler::SetInput(std::unique_ptr<iScaler> input, int32_t* status) {
  input_.Attach(std::move(input), status);
}

void tGPSOffsetScaler::WriteScale(iScaleWriter& writer, int32_t* status) const {
  if (StatusFailed(status)) return;
  const uint32_t source = writer.WriteInput(input_.get(), status);
  writer.WriteString("Scale_Type", "GPSOffset", status);
  writer.WriteBool("GPSOffset_Use_IRIG_Offset", useIRIGOffset_, status);
  writer.WriteUInt32("GPSOffset_Input_Source", source, status);
}

std::unique_ptr<iScaler> CreateGPSOffsetScaler(bool useIRIGOffset, std::unique_ptr<iScaler> input,
                                               int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tGPSOffsetScaler>(tGPSOffsetScaler::LocalYear());
  scaler->SetUseIRIGOffset(useIRIGOffset, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

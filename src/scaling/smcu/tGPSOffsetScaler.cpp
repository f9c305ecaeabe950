/*
 * Shifts time values back by one day and, when asked, forward by 1.01 s with a wrap at the end of
 * the year. Offset handles one value at a time, and the year, its length and a pending flag carry
 * over between calls, so samples must come in time order.
 */
#include "scaling/smcu/tGPSOffsetScaler.h"

#include <ctime>
#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kIRIGOffset = 1.01;

}  // namespace

tGPSOffsetScaler::tGPSOffsetScaler(uint32_t year)
    : tDoubleOrCountScaler("GPSOffset"), year_(year), secondsInYear_(SecondsInYear(year)) {}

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

void tGPSOffsetScaler::TransformValues(void* output, uint32_t stride, uint64_t count, int32_t*) {
  TransformDoubles(output, stride, count, [this](double v) { return Offset(v); });
}

double tGPSOffsetScaler::Offset(double v) {
  v -= kSecondsPerDay;
  if (!useIRIGOffset_) return v;
  const double s = secondsInYear_;
  if (v >= s - kIRIGOffset) {
    // The year's length must stay fixed while samples keep wrapping, so the change of year is only
    // noted here. In a year of 31536000 s, v = 31535999.5 gives 1.01 - 0.5 = 0.51.
    yearWrapPending_ = true;
    return kIRIGOffset - (s - v);
  }
  // The first sample below the limit ends the run, so the year advances once however many samples
  // wrapped.
  if (yearWrapPending_) {
    ++year_;
    secondsInYear_ = SecondsInYear(year_);
    yearWrapPending_ = false;
  }
  return v + kIRIGOffset;
}

void tGPSOffsetScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteBool("GPSOffset_Use_IRIG_Offset", useIRIGOffset_, status);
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

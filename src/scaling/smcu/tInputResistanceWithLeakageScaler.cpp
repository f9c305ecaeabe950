/*
 * Recovers a sensor's resistance from a reading taken with a known leakage resistance in parallel.
 * The arithmetic works on doubles in place, while the question of supported formats is handed to
 * the input.
 */
#include "scaling/smcu/tInputResistanceWithLeakageScaler.h"

#include <limits>
#include <utility>

#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/SensorStatus.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

bool tInputResistanceWithLeakageScaler::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  // The answer comes from the input alone, so a missing one has to be caught before the call is
  // forwarded.
  if (input().get() == nullptr) {
    SetStatus(status, kStatusNoInputToAsk);
    return false;
  }
  return input().IsFormatSupported(format, status);
}

void tInputResistanceWithLeakageScaler::TransformValues(void* output, uint32_t stride, uint64_t count,
                                                        int32_t*) {
  const double leak = leakage_;
  TransformDoubles(output, stride, count, [leak](double r) {
    // Solves 1/r = 1/R + 1/leak for R: a leak of 1000 and a reading of 500 give 500000 / 500 =
    // 1000. Testing r >= leak first keeps the divisor positive; equality would divide by zero and
    // a larger r would turn the result negative.
    return r >= leak ? std::numeric_limits<double>::max() : leak * r / (leak - r);
  });
}

void tInputResistanceWithLeakageScaler::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteDouble("Resistance_Leakage", leakage_, status);
}

std::unique_ptr<iScaler> CreateInputResistanceWithLeakageScaler(double leakageResistance,
                                                                std::unique_ptr<iScaler> input,
                                                                int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  auto scaler = std::make_unique<tInputResistanceWithLeakageScaler>();
  scaler->SetLeakageResistance(leakageResistance, status);
  scaler->SetInput(std::move(input), status);
  return scaler;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

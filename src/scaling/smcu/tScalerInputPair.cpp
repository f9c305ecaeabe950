/*
 * Keeps two input scalers together and forwards attaching, marking and writing to both in a fixed
 * order. That order decides which source number belongs to which input.
 */
#include "scaling/smcu/tScalerInputPair.h"

#include <utility>

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

void tScalerInputPair::Attach(std::unique_ptr<iScaler> first, std::unique_ptr<iScaler> second,
                              int32_t* status) {
  first_.Attach(std::move(first), status);
  second_.Attach(std::move(second), status);
}

bool tScalerInputPair::MarkStreamData(uint32_t rawBuffer, uint8_t* mask, int32_t* status) const {
  // Separate variables keep || from short-circuiting past the second call, which has its own marks
  // to set in mask.
  const bool first = first_.MarkStreamData(rawBuffer, mask, status);
  const bool second = second_.MarkStreamData(rawBuffer, mask, status);
  return first || second;
}

tScalerInputPair::tSources tScalerInputPair::WriteInputs(iScaleWriter& writer,
                                                         int32_t* status) const {
  tSources sources{};
  sources.first = writer.WriteInput(first_.get(), status);
  sources.second = writer.WriteInput(second_.get(), status);
  return sources;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

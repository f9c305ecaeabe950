/*
 * Adds two inputs, keeping the type of the arithmetic, T, separate from the type of the stored
 * samples, S, which follows the requested format. Scale checks the format, lets the first input
 * fill the output and the second a local block, and AddBlock then folds the second into the first
 * through AddAs. The factory picks T from the element type code.
 */
#include "scaling/smcu/tInputCounterAddingScaler.h"

#include <array>
#include <type_traits>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/InputBlocks.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CounterSampleSize.h"
#include "scaling/smcu/NumericConversion.h"
#include "scaling/smcu/RawTypeCode.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

namespace {

// A sample of type S (double or uint32) added to another as T, returned as S.
template <typename T, typename S>
S AddAs(S a, S b) {
  if constexpr (std::is_same_v<T, unsigned int>) {
    uint32_t sum;
    if constexpr (std::is_same_v<S, double>) {
      // Each double is reduced to 32 bits before the addition, so fractions are lost per operand:
      // 1.75 + 1.75 gives 1 + 1 = 2, and 4294967295.0 + 2.0 wraps to 1.
      sum = WrapToUInt32(a) + WrapToUInt32(b);
    } else {
      sum = a + b;
    }
    return static_cast<S>(sum);
  } else {
    // A double holds the sum of two 32-bit counts exactly: 4294967295 + 2 is 4294967297 here, and
    // becomes 1 only when it is stored as a count.
    const double sum = double(a) + double(b);
    if constexpr (std::is_same_v<S, double>) {
      return sum;
    } else {
      return WrapToUInt32(sum);
    }
  }
}

template <typename T, typename S>
void AddBlock(uint8_t* out, uint32_t stride, const S* second, uint32_t n) {
  for (uint32_t k = 0; k < n; ++k) {
    uint8_t* at = SampleAt(out, stride, k);
    // The slot is read and written as S, so S must be the type of the format that both inputs were
    // asked for.
    StoreSample<S>(at, AddAs<T, S>(LoadSample<S>(at), second[k]));
  }
}

}  // namespace

template <typename T>
bool tInputCounterAddingScaler<T>::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  if (format != kFormatDouble && format != kFormatUInt32) return false;
  // Both inputs deliver in the requested format itself, whatever T is, so both must accept it.
  return inputs().first().IsFormatSupported(format, status) &&
         inputs().second().IsFormatSupported(format, status);
}

template <typename T>
uint32_t tInputCounterAddingScaler<T>::GetSampleSize(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return 0;
  return DoubleOrUInt32SampleSize(format);
}

template <typename T>
void tInputCounterAddingScaler<T>::Scale(void* output, uint32_t stride,
                                         const uint8_t* const* rawBuffers, const uint32_t* widths,
                                         uint64_t first, uint64_t count, uint32_t format,
                                         int32_t* status) {
  if (StatusFailed(status)) return;
  // Asking again here turns a refusal by either input into a status before any sample is written.
  if (!IsFormatSupported(format, status)) {
    SetStatus(status, kStatusCounterFormat);
    return;
  }
  if (format == kFormatDouble) {
    // The buffer holds one block, so its size does not grow with count.
    std::array<double, kBlockSamples> second{};
    ScaleInBlocks(inputs().first(), format, inputs().second(), format, second.data(), sizeof(double), output,
                  stride, rawBuffers, widths, first, count, status,
                  [&](uint8_t* out, uint32_t n) { AddBlock<T, double>(out, stride, second.data(), n); });
  } else {
    std::array<uint32_t, kBlockSamples> second{};
    ScaleInBlocks(inputs().first(), format, inputs().second(), format, second.data(), sizeof(uint32_t),
                  output, stride, rawBuffers, widths, first, count, status,
                  [&](uint8_t* out, uint32_t n) { AddBlock<T, uint32_t>(out, stride, second.data(), n); });
  }
}

template <typename T>
void tInputCounterAddingScaler<T>::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteUInt32("CounterAdding_Data_Type", elementType_, status);
}

// The header declares these two instances extern, so another T needs a line here, one there and a
// branch in the factory.
template class tInputCounterAddingScaler<unsigned int>;
template class tInputCounterAddingScaler<double>;

namespace {

template <typename T>
std::unique_ptr<iScaler> MakeCounterAdding(uint32_t elementType, std::unique_ptr<iScaler> first,
                                           std::unique_ptr<iScaler> second, int32_t* status) {
  auto scaler = std::make_unique<tInputCounterAddingScaler<T>>();
  // The code has to agree with T: it does not affect the sums, but it is what WriteParameters
  // reports.
  scaler->SetElementType(elementType, status);
  scaler->SetInputs(std::move(first), std::move(second), status);
  return scaler;
}

}  // namespace

std::unique_ptr<iScaler> CreateInputCounterAddingScaler(uint32_t elementType,
                                                        std::unique_ptr<iScaler> first,
                                                        std::unique_ptr<iScaler> second,
                                                        int32_t* status) {
  if (StatusFailed(status)) return nullptr;
  if (elementType == kRawUInt32)
    return MakeCounterAdding<unsigned int>(elementType, std::move(first), std::move(second),
                                           status);
  if (elementType == kRawDouble)
    return MakeCounterAdding<double>(elementType, std::move(first), std::move(second), status);
  // An unsupported code leaves *status unchanged, so the null pointer is the only sign of it. The
  // inputs passed in are destroyed on return.
  return nullptr;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

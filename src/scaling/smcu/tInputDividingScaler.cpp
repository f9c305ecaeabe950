/*
 * Divides one 32-bit integer input by another, sample by sample. The inputs are read in the
 * formats of their own raw types, not in the requested one, which only decides how the quotient is
 * stored. For doubles the numerators pass through the output slots; for 32-bit results both
 * operands are gathered in local blocks first. The factory chooses the instance whose N matches
 * the numerator's raw type code, and the stored codes then select the input formats.
 */
#include "scaling/smcu/tInputDividingScaler.h"

#include <array>
#include <utility>

#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/InputBlocks.h"
#include "scaling/msrl/SampleAccess.h"
#include "scaling/msrl/ScalerStatus.h"
#include "scaling/smcu/CounterSampleSize.h"
#include "scaling/smcu/RawTypeCode.h"

namespace nZARF_22_3 {
namespace nKXSMCU100 {

using namespace nKXMSRL100;

template <typename N, typename D>
bool tInputDividingScaler<N, D>::IsFormatSupported(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return false;
  if (format != kFormatDouble && format != kFormatUInt32) return false;
  // The requested format is not passed on: each input is asked for the format it will really be
  // read in.
  return inputs().first().IsFormatSupported(RawTypeFormat(numeratorType_), status) &&
         inputs().second().IsFormatSupported(RawTypeFormat(denominatorType_), status);
}

template <typename N, typename D>
uint32_t tInputDividingScaler<N, D>::GetSampleSize(uint32_t format, int32_t* status) {
  if (StatusFailed(status)) return 0;
  return DoubleOrUInt32SampleSize(format);
}

template <typename N, typename D>
void tInputDividingScaler<N, D>::Scale(void* output, uint32_t stride,
                                       const uint8_t* const* rawBuffers, const uint32_t* widths,
                                       uint64_t first, uint64_t count, uint32_t format,
                                       int32_t* status) {
  // The local blocks are filled in steps of sizeof(N) and sizeof(D), which must equal the size of
  // the samples the inputs write.
  static_assert(sizeof(N) == 4 && sizeof(D) == 4, "the inputs deliver 32-bit integers");
  const tScalerInput& numerator = inputs().first();
  const tScalerInput& denominator = inputs().second();
  const uint32_t numeratorFormat = RawTypeFormat(numeratorType_);
  const uint32_t denominatorFormat = RawTypeFormat(denominatorType_);
  std::array<D, kBlockSamples> denominators{};
  if (format == kFormatDouble) {
    // The numerator lands in the output slots and is replaced there.
    ScaleInBlocks(numerator, numeratorFormat, denominator, denominatorFormat, denominators.data(),
                  sizeof(D), output, stride, rawBuffers, widths, first, count, status,
                  [&](uint8_t* out, uint32_t n) {
                    for (uint32_t k = 0; k < n; ++k) {
                      uint8_t* at = SampleAt(out, stride, k);
                      // The numerator has to be loaded before the store below, because the 8-byte
                      // quotient overwrites the slot that holds it.
                      const N a = LoadSample<N>(at);
                      const D d = denominators[k];
                      // Both operands become doubles before dividing, so the fraction survives: -7
                      // / 2 gives -3.5.
                      StoreSample<double>(at, d == 0 ? 0.0 : double(a) / double(d));
                    }
                  });
    return;
  }
  if (format != kFormatUInt32) {
    // Any other format passes the numerator through undivided, and the denominator is not read.
    numerator.Scale(output, stride, rawBuffers, widths, first, count, format, status);
    return;
  }
  std::array<N, kBlockSamples> numerators{};
  ForEachBlock(count, [&](uint64_t done, uint32_t n) {
    // The callback cannot stop the loop over the blocks, so after a failure each remaining block
    // returns at once.
    if (StatusFailed(status)) return;
    numerator.Scale(numerators.data(), sizeof(N), rawBuffers, widths, first + done, n,
                    numeratorFormat, status);
    denominator.Scale(denominators.data(), sizeof(D), rawBuffers, widths, first + done, n,
                      denominatorFormat, status);
    // Nothing of this block has reached the output yet, so a failure of either input leaves its
    // slots untouched.
    if (StatusFailed(status)) return;
    for (uint32_t k = 0; k < n; ++k) {
      // 64-bit operands: a signed numerator is divided as the signed value it
      // is, which truncates toward zero.
      const int64_t a = numerators[k];
      // Without the widening, an int divided by an unsigned int would turn unsigned: -7 / 2 would
      // be 4294967289 / 2 = 2147483644 instead of -3.
      const int64_t d = denominators[k];
      const int64_t q = d == 0 ? 0 : a / d;
      // A negative quotient is stored as its two's complement bits, -3 as 0xFFFFFFFD, which a
      // reader of signed 32-bit samples sees as -3 again.
      StoreSample<uint32_t>(SampleAt(output, stride, done + k), static_cast<uint32_t>(q));
    }
  });
}

template <typename N, typename D>
void tInputDividingScaler<N, D>::WriteParameters(iScaleWriter& writer, int32_t* status) const {
  writer.WriteInt32("Dividing_Numerator_Data_Type", static_cast<int32_t>(numeratorType_), status);
  writer.WriteInt32("Dividing_Denominator_Data_Type", static_cast<int32_t>(denominatorType_), status);
}

template class tInputDividingScaler<unsigned int, unsigned int>;
template class tInputDividingScaler<int, unsigned int>;

namespace {

template <typename N>
std::unique_ptr<iScaler> MakeDividing(uint32_t numeratorType, uint32_t denominatorType,
                                      std::unique_ptr<iScaler> numerator,
                                      std::unique_ptr<iScaler> denominator, int32_t* status) {
  // D is fixed to unsigned int, which holds because the factory refuses other denominator codes
  // before coming here.
  auto scaler = std::make_unique<tInputDividingScaler<N, unsigned int>>();
  scaler->SetNumeratorType(numeratorType, status);
  scaler->SetDenominatorType(denominatorType, status);
  scaler->SetInputs(std::move(numerator), std::move(denominator), status);
  return scaler;
}

}  // namespace

std::unique_ptr<iScaler> CreateInputDividingScaler(uint32_t numeratorType, uint32_t denominatorType,
                                                   std::unique_ptr<iScaler> numerator,
                                                   std::unique_ptr<iScaler> denominator,
                                                   int32_t* status) {
  if (StatusFailed(status) || denominatorType != kRawUInt32) return nullptr;
  if (numeratorType == kRawUInt32)
    return MakeDividing<unsigned int>(numeratorType, denominatorType, std::move(numerator),
                                      std::move(denominator), status);
  if (numeratorType == kRawInt32)
    return MakeDividing<int>(numeratorType, denominatorType, std::move(numerator),
                             std::move(denominator), status);
  // Neither an unknown numerator code nor a refused denominator code changes *status, so callers
  // must test the pointer. The inputs are destroyed with the parameters.
  return nullptr;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

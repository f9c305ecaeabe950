#include "reader/zrfScaledDelivery.h"

#include <cstring>
#include <new>

#include "base/zrfThrow.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "scaling/zrfBuildScalerChain.h"
#include "scaling/zrfEvaluateScalers.h"
#include "scaling/zrfLocateScales.h"
#include "scaling/zrfScaleProps.h"

namespace {

// Values of an ordinary type stored inside device raw buffers; the device
// reader scales those itself.
bool UsesTypedFormatChanging(const zrfObj& obj) {
  const zrfIdx* last = obj.twin != nullptr ? obj.twin->LastIdx() : nullptr;
  const auto* fc = dynamic_cast<const zrfVorexFCIdx*>(last);
  return fc != nullptr && fc->IsTypedFormatChanging() &&
         (obj.Indexes().empty() || obj.Indexes().front()->dataType != zrfTypeVorexRaw);
}

uint32_t SampleSize(zrfDataType type) { return type == 0 ? 0 : zrfTypeSize(type); }

}  // namespace

zrfDataType zrfDeliveredType(zrfObj& obj, zrfDataType rawType) {
  if (rawType == 0 || !zrfLocateScales(obj).Found()) return rawType;
  if (zrfHoldsScaledValues(obj) && rawType != zrfTypeVorexRaw) return rawType;
  zrfBuildScalerChain(obj);
  return zrfScaledOutputType(obj);
}

void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count, std::vector<uint8_t>& work) {
  if (obj.builtScalers.Empty() || zrfHoldsScaledValues(obj) || UsesTypedFormatChanging(obj)) return;
  if (!zrfLocateScales(obj).Found()) return;
  if (count > 0xFFFFFFFFull) zrfRaise(ZRF_ERR_TOO_LARGE);
  const uint64_t size = count * SampleSize(zrfScaledOutputType(obj));
  if (size == 0) return;
  // Samples a failing scaler leaves unwritten read as 0, not as what the
  // buffer held before.
  try {
    if (work.size() < size) work.resize(size);
  } catch (const std::bad_alloc&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  }
  std::memset(work.data(), 0, size);
  zrfEvaluateScalers(obj, work.data(), static_cast<const uint8_t*>(values), count, count, 0);
  std::memcpy(values, work.data(), size);
}

void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count) {
  std::vector<uint8_t> work;
  zrfDeliverScaled(obj, values, count, work);
}

#include "reader/zrfScaledDelivery.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/zrfThrow.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "scaling/zrfBuildScalerChain.h"
#include "scaling/zrfEvaluateScalers.h"
#include "scaling/zrfLocateScales.h"
#include "scaling/zrfRawTypeCode.h"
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

// Whether the scalers read records of exactly `rawWidth` bytes, one value
// each, so that a block of raw values can be handed to them as it is.
bool ReadsValuesOf(const zrfObj& obj, uint32_t rawWidth) {
  const zrfIdx* last = obj.twin != nullptr ? obj.twin->LastIdx() : nullptr;
  if (last != nullptr && last->dataType == zrfTypeVorexRaw) return false;
  const zrfDataType type = zrfChannelDataType(obj);
  return rawWidth != 0 && type != 0 && zrfTypeSize(type) == rawWidth;
}

bool ScalesOnDelivery(zrfObj& obj) {
  return !obj.builtScalers.Empty() && !zrfHoldsScaledValues(obj) && !UsesTypedFormatChanging(obj) &&
         zrfLocateScales(obj).Found();
}

// Scaled reads go through blocks of this many raw values, small enough for
// the raw block to stay in the cache while the scalers run over it.
constexpr uint64_t kScaleBlockValues = 1 << 16;
// A thread's work buffer beyond this is given back after the call.
constexpr size_t kLargestKeptWork = size_t(1) << 20;

// The calling thread's work buffer: threads reading different channels of
// one file each have their own.
std::vector<uint8_t>& ThreadWork() {
  thread_local std::vector<uint8_t> work;
  return work;
}

// Releases a work buffer that an unusually large call grew.
class zrfWorkTrim {
 public:
  explicit zrfWorkTrim(std::vector<uint8_t>& work) : work_(work) {}
  ~zrfWorkTrim() {
    if (work_.capacity() > kLargestKeptWork) std::vector<uint8_t>().swap(work_);
  }
  zrfWorkTrim(const zrfWorkTrim&) = delete;
  zrfWorkTrim& operator=(const zrfWorkTrim&) = delete;

 private:
  std::vector<uint8_t>& work_;
};

void GrowWork(std::vector<uint8_t>& work, uint64_t size) {
  try {
    if (work.size() < size) work.resize(size);
  } catch (const std::bad_alloc&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  }
}

}  // namespace

zrfDataType zrfDeliveredType(zrfObj& obj, zrfDataType rawType) {
  if (rawType == 0 || !zrfLocateScales(obj).Found()) return rawType;
  if (zrfHoldsScaledValues(obj) && rawType != zrfTypeVorexRaw) return rawType;
  zrfBuildScalerChain(obj);
  return zrfScaledOutputType(obj);
}

void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count, std::vector<uint8_t>& work) {
  if (!ScalesOnDelivery(obj)) return;
  if (count > 0xFFFFFFFFull) zrfRaise(ZRF_ERR_TOO_LARGE);
  const uint64_t size = count * SampleSize(zrfScaledOutputType(obj));
  if (size == 0) return;
  // Samples a failing scaler leaves unwritten read as 0, not as what the
  // buffer held before.
  GrowWork(work, size);
  std::memset(work.data(), 0, size);
  zrfEvaluateScalers(obj, work.data(), static_cast<const uint8_t*>(values), count, count, 0);
  std::memcpy(values, work.data(), size);
}

void zrfDeliverScaled(zrfObj& obj, void* values, uint64_t count) {
  std::vector<uint8_t>& work = ThreadWork();
  const zrfWorkTrim trim(work);
  zrfDeliverScaled(obj, values, count, work);
}

uint64_t zrfReadScaled(zrfObj& obj, void* out, uint64_t first, uint64_t count, uint32_t rawWidth,
                       const zrfRawReader& readRaw) {
  const uint32_t sample = ScalesOnDelivery(obj) ? SampleSize(zrfScaledOutputType(obj)) : 0;
  if (sample == 0 || !ReadsValuesOf(obj, rawWidth)) {
    const uint64_t n = readRaw(out, first, count);
    zrfDeliverScaled(obj, out, n);
    return n;
  }
  std::vector<uint8_t>& raw = ThreadWork();
  const zrfWorkTrim trim(raw);
  GrowWork(raw, kScaleBlockValues * rawWidth);
  uint8_t* next = static_cast<uint8_t*>(out);
  uint64_t done = 0;
  while (done < count) {
    const uint64_t want = std::min(count - done, kScaleBlockValues);
    const uint64_t got = readRaw(raw.data(), first + done, want);
    // Samples a failing scaler leaves unwritten read as 0.
    std::memset(next, 0, got * sample);
    zrfEvaluateScalers(obj, next, raw.data(), got, got, 0);
    next += got * sample;
    done += got;
    if (got < want) break;
  }
  return done;
}

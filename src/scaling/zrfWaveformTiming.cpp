#include "scaling/zrfWaveformTiming.h"

#include <optional>
#include <string>

#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "model/zrfObj.h"
#include "model/zrfPropNumeric.h"
#include "model/zrfPropString.h"
#include "model/zrfTimeMath.h"
#include "format/zrfTypeTable.h"

namespace {

const char kSamples[] = "wf_samples";
const char kStartTime[] = "wf_start_time";
const char kIncrement[] = "wf_increment";
const char kStartOffset[] = "wf_start_offset";
const char kXDimension[] = "KX_ExpXDimension";
const char kTimeStamp[] = "KX_ExpTimeStamp";
const char kFrequencyAxis[] = "f";

constexpr uint32_t kModeFromStart = 0;

bool IsNumber(zrfDataType type) {
  return (type >= zrfTypeI8 && type <= zrfTypeF64) || type == zrfTypeF32Unit || type == zrfTypeF64Unit;
}

const zrfPropAbs* PropOf(const zrfObj& obj, const char* name) {
  const uint64_t pos = obj.FindProp(name);
  return pos == zrfObj::npos ? nullptr : &obj.PropAt(pos);
}

std::optional<double> NumberOf(const zrfObj& obj, const char* name) {
  const zrfPropAbs* prop = PropOf(obj, name);
  if (prop == nullptr || !IsNumber(prop->GetType())) return std::nullopt;
  return zrfPropAsDouble(*prop);
}

template <typename T>
void Store(zrfObj& obj, const char* name, zrfDataType type, T value) {
  // SetProp receives nothing but raw bytes here, so T must have exactly the width and layout that
  // `type` names.
  zrfCursor cursor(&value, sizeof value);
  obj.SetProp(name, type, cursor);
}

void CutSamples(zrfObj& channel, uint64_t kept) {
  const zrfPropAbs* samples = PropOf(channel, kSamples);
  if (samples == nullptr || PropOf(channel, kStartTime) == nullptr) return;
  if (kept > 0xFFFFFFFFull) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (!IsNumber(samples->GetType())) return;
  // An int32 count is at most 2147483647, so a larger kept count never passes this comparison and
  // the cast below cannot overflow.
  if (static_cast<int64_t>(zrfPropAsI32(*samples)) > static_cast<int64_t>(kept)) {
    Store(channel, kSamples, zrfTypeI32, static_cast<int32_t>(kept));
  }
}

void MoveStart(zrfObj& channel, uint64_t removed) {
  const std::optional<double> increment = NumberOf(channel, kIncrement);
  double step = increment.value_or(0.0);
  const zrfPropAbs* axis = PropOf(channel, kXDimension);
  if (axis != nullptr && step != 0.0) {
    const auto* text = dynamic_cast<const zrfPropString*>(axis);
    if (text != nullptr && text->Value() == kFrequencyAxis) step = 1.0 / step;
  }
  const double shift = static_cast<double>(removed) * step;

  if (std::optional<double> offset = NumberOf(channel, kStartOffset)) {
    Store(channel, kStartOffset, zrfTypeF64, shift + *offset);
  } else if (increment && PropOf(channel, kStartOffset) == nullptr && shift != 0.0) {
    // A time axis without an offset starts at 0: the kept values keep their
    // times only when the offset is written.
    Store(channel, kStartOffset, zrfTypeF64, shift);
  }
  const zrfPropAbs* stamp = PropOf(channel, kTimeStamp);
  if (stamp != nullptr && stamp->GetType() == zrfTypeTimestamp) {
    zrfTime time{};
    stamp->GetValue(&time);
    Store(channel, kTimeStamp, zrfTypeTimestamp, zrfTimeAddSeconds(time, shift));
  }
}

}  // namespace

void zrfAdjustWaveformTiming(zrfObj& channel, const zrfIdx* kept, uint64_t valuesBefore, uint32_t mode) {
  if (kept == nullptr) return;
  const uint64_t keptCount = kept->ValueCount();
  CutSamples(channel, keptCount);
  if (mode != kModeFromStart) return;
  // Keeps the unsigned subtraction from wrapping: 1000 values before and 600 kept give 400
  // removed, 600 before and 600 kept give 0.
  MoveStart(channel, valuesBefore > keptCount ? valuesBefore - keptCount : 0);
}

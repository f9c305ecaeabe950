/*
 * Evaluates a scaler tree over chunked raw data, where each chunk holds its raw buffers one after
 * another. Evaluate narrows the widths, takes the output stride from ScaledOutputType and hands
 * both to RunEvaluationLoop, which asks ChooseFormat for a format and calls the top scaler once
 * per chunk. One status runs through the whole loop and is checked after it.
 */
#include "scaling/msrl/ScalerEvaluation.h"

#include <algorithm>
#include <limits>

#include "base/zrfThrow.h"
#include "scaling/msrl/FormatCode.h"
#include "scaling/msrl/ScalerStatus.h"
#include "zarf_constants.h"

namespace nKXMSRL100 {

uint32_t ChooseFormat(iScaler& top, int32_t* status) {
  // Line states come first here and in ScaledOutputType; the two must agree, or samples would not
  // fit the stride.
  if (top.IsFormatSupported(kFormatLineState, status)) return kFormatLineState;
  if (top.IsFormatSupported(kFormatDouble, status)) return kFormatDouble;
  return kFormatNone;
}

zrfDataType ScaledOutputType(iScaler* top) {
  if (top == nullptr) return 0;
  int32_t status = 0;
  const bool lineState = top->IsFormatSupported(kFormatLineState, &status);
  // A failed query also answers false, so the status is checked before that answer can pass as
  // double.
  if (status < 0) zrfRaise(ZRF_ERR_NOT_SUPPORTED);
  return lineState ? ZRF_TYPE_U8 : ZRF_TYPE_F64;
}

void RunEvaluationLoop(void* output, uint32_t stride, const uint8_t* raw, const uint32_t* widths,
                       uint32_t widthCount, uint64_t valuesPerChunk, uint64_t count, uint64_t first,
                       iScaler& top, int32_t* status) {
  if (count == 0 || widthCount == 0 || first >= valuesPerChunk) return;
  std::vector<const uint8_t*> buffers(widthCount);
  uint32_t recordBytes = 0;
  for (uint32_t j = 0; j < widthCount; ++j) recordBytes += widths[j];
  buffers[0] = raw;
  uint8_t* out = static_cast<uint8_t*>(output);
  uint64_t remaining = count;
  while (remaining > 0) {
    // Only buffers[0] is carried between chunks; the others are derived from it.
    for (uint32_t j = 1; j < widthCount; ++j)
      buffers[j] = buffers[j - 1] + uint64_t(widths[j - 1]) * valuesPerChunk;
    const uint32_t leftInChunk = static_cast<uint32_t>(valuesPerChunk - first);
    // An empty chunk would never let the count drop.
    if (leftInChunk == 0) return;
    const uint64_t n = std::min<uint64_t>(leftInChunk, remaining);
    const uint32_t format = ChooseFormat(top, status);
    top.Scale(out, stride, buffers.data(), widths, first, n, format, status);
    // Skips to the next chunk: with widths 2 and 4, 100 values per chunk and first 30, n is 70 and
    // the step (70 + 30) * 6 = 600 bytes.
    buffers[0] += (n + first) * recordBytes;
    remaining -= n;
    out += n * stride;
    first = 0;
  }
}

void Evaluate(iScaler* top, void* output, const uint8_t* raw, const std::vector<uint64_t>& widths,
              uint64_t valuesPerChunk, uint64_t count, uint64_t first) {
  if (top == nullptr) return;
  std::vector<uint32_t> widths32;
  widths32.reserve(widths.size());
  for (uint64_t w : widths) {
    if (w > std::numeric_limits<uint32_t>::max()) zrfThrowDirect(ZRF_ERR_TOO_LARGE);
    widths32.push_back(static_cast<uint32_t>(w));
  }
  if (widths32.size() > std::numeric_limits<uint32_t>::max()) zrfThrowDirect(ZRF_ERR_TOO_LARGE);
  const uint32_t stride = ScaledOutputType(top) == ZRF_TYPE_U8 ? 1 : 8;
  int32_t status = 0;
  RunEvaluationLoop(output, stride, raw, widths32.data(), static_cast<uint32_t>(widths32.size()),
                    valuesPerChunk, count, first, *top, &status);
  // A scaler that could not deliver left its output as it was: handing
  // that on as scaled values would be a wrong result reported as success.
  if (status < 0) zrfRaise(ZRF_ERR_NOT_SCALABLE);
}

}  // namespace nKXMSRL100

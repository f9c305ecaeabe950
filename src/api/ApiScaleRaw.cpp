// Raw scalers of acquisition-device channels: entries of the channel's
// device raw data index rather than scale properties, and the layout of
// the raw buffers they read.
#include "base/zrfThrow.h"
#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"
#include "scaling/zrfRawScalerEntry.h"
#include "scaling/zrfScaleNumbering.h"
#include "writer/zrfWriteCheck.h"
#include "zarf.h"

namespace {

constexpr uint64_t kAllocateScale = 0xFFFFFFFFull;

// Adds one entry under the scale number the caller gives, or under a new
// one when it gives 0xFFFFFFFF, and hands the number back.
template <typename tEntry>
void AddEntry(uint64_t file, uint64_t object, uint64_t* in_out_scale, tEntry entry) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  zrfEnterWriteMode(handle);
  zrfObj& channel = handle.view.objects.ById(object);
  if (in_out_scale == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (*in_out_scale > kAllocateScale) zrfRaise(ZRF_ERR_TOO_LARGE);
  entry.scaleNumber = *in_out_scale == kAllocateScale ? zrfNewScaleNumber(handle, channel)
                                                      : static_cast<uint32_t>(*in_out_scale);
  zrfAddRawScalerEntry(channel, entry);
  *in_out_scale = entry.scaleNumber;
}

}  // namespace

void ZrfScaleCreateFormatChanging(uint32_t raw_type, uint32_t raw_buffer_index, uint32_t byte_offset,
                                  uint32_t sample_format, uint64_t file, uint64_t object, uint64_t* in_out_scale) {
  zrfFCRecord entry;
  entry.rawType = raw_type;
  entry.rawBuffer = raw_buffer_index;
  entry.byteOffset = byte_offset;
  entry.formatBitmap = sample_format;
  AddEntry(file, object, in_out_scale, entry);
}

void ZrfScaleCreateDigitalLine(uint32_t raw_buffer_index, uint32_t byte_offset, uint32_t bit_offset, uint32_t invert,
                               uint64_t file, uint64_t object, uint64_t* in_out_scale) {
  zrfDLRecord entry;
  entry.rawBuffer = raw_buffer_index;
  entry.byteOffset = byte_offset;
  entry.bitOffset = bit_offset;
  entry.invert = invert != 0 ? 1 : 0;
  AddEntry(file, object, in_out_scale, entry);
}

void ZrfScaleSetRawWidthChunkSize(const uint32_t* widths, uint32_t width_count, uint32_t chunk_size, uint64_t file) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  zrfEnterWriteMode(handle);
  zrfSetRawWidthsAndChunkSize(handle, widths, width_count, chunk_size);
}

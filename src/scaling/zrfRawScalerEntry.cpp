/*
 * Turns a channel's index into one of device raw data and gives it raw scaler entries, then its
 * record layout. Both entry overloads share one template that differs in index and record type.
 * Entries go to the first index, widths and chunk size to the last. Add the entries before setting
 * the layout, because adding one clears the chunk size again.
 */
#include "scaling/zrfRawScalerEntry.h"

#include "base/zrfThrow.h"
#include "format/zrfTypeTable.h"
#include "format/zrfVorexIdx.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "zarf_constants.h"

namespace {

bool IsChannel(const zrfObj& obj) {
  return zrfLevelOf(obj) == ZRF_OBJ_LEVEL_CHANNEL;
}

void MakeDeviceRaw(zrfIdx& idx) {
  idx.dataType = zrfTypeVorexRaw;
  idx.elementSize = 0;
  idx.dimension = 1;
  idx.valuesPerChunk = 0;
  idx.bytesPerChunk = 0;
}

template <typename tIdx, typename tEntry>
void AddEntry(zrfObj& channel, const tEntry& entry) {
  auto& indexes = channel.Indexes();
  if (indexes.empty()) {
    tIdx created;
    MakeDeviceRaw(created);
    created.records.push_back(entry);
    zrfAddIdx(channel, created, false);
    return;
  }
  auto* idx = dynamic_cast<tIdx*>(indexes.front().get());
  // The cast is tested before MakeDeviceRaw runs, so a refused index keeps its type and layout.
  if (idx == nullptr) zrfRaise(ZRF_ERR_NEEDS_4713);
  MakeDeviceRaw(*idx);
  idx->records.push_back(entry);
}

}  // namespace

void zrfAddRawScalerEntry(zrfObj& channel, const zrfFCRecord& entry) {
  AddEntry<zrfVorexFCIdx>(channel, entry);
}

void zrfAddRawScalerEntry(zrfObj& channel, const zrfDLRecord& entry) {
  AddEntry<zrfVorexDLIdx>(channel, entry);
}

void zrfSetRawWidthsAndChunkSize(zrfHandle& handle, const uint32_t* widths, uint32_t count, uint32_t chunkSize) {
  if (widths == nullptr && count != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    zrfObj* obj = handle.view.objects.At(id);
    if (obj == nullptr || !IsChannel(*obj)) continue;
    auto* idx = dynamic_cast<zrfVorexIdx*>(obj->LastIdx());
    if (idx == nullptr) continue;
    // Widths accumulate over calls: {2, 4} passed twice leaves {2, 4, 2, 4}.
    if (count != 0) idx->rawWidths.insert(idx->rawWidths.end(), widths, widths + count);
    idx->valuesPerChunk = chunkSize;
  }
}

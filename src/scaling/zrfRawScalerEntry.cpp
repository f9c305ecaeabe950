#include "scaling/zrfRawScalerEntry.h"

#include "base/zrfThrow.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"

namespace {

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

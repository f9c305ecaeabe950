#include "bufread/zrfBufReadMulti.h"

#include "base/zrfThrow.h"
#include "bufread/zrfLoadAllChannels.h"
#include "format/zrfIdx.h"
#include "reader/zrfPendingCheck.h"
#include "reader/zrfScaledDelivery.h"
#include "reader/zrfVorexRead.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"

namespace {

const zrfIdx* FileLastIdx(const zrfObj& obj) { return obj.twin != nullptr ? obj.twin->LastIdx() : nullptr; }

// Some channel of the view stores values of an ordinary type inside
// device raw buffers.
bool UsesTypedFormatChanging(const zrfObjLookUp& view) {
  for (uint64_t id = 0; id < view.IdLimit(); ++id) {
    const zrfObj* obj = view.At(id);
    const zrfIdx* last = obj != nullptr ? FileLastIdx(*obj) : nullptr;
    if (last != nullptr && last->dataType != zrfTypeVorexRaw && zrfIsVorexRead(*last)) return true;
  }
  return false;
}

// Device raw data is decoded channel by channel through the reader's device
// read; every selected object takes one destination entry, groups
// included.
void ReadVorexChannels(zrfHandle& handle, void* const* destinations, uint64_t first, uint64_t count) {
  if (destinations == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const zrfObjLookUp& view = handle.view.objects;
  uint64_t number = 0;
  for (uint64_t id = 0; id < view.IdLimit(); ++id) {
    const zrfObj* obj = view.At(id);
    if (obj == nullptr || !obj->selected) continue;
    if (FileLastIdx(*obj) != nullptr) zrfReadVorexData(*handle.file, *obj, destinations[number], first, count);
    ++number;
  }
}

}  // namespace

void zrfBufReadMulti(zrfHandle& handle, void* const* destinations, uint64_t first, uint64_t count) {
  if (handle.file == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  zrfCheckNoPendingWrite(handle);

  bool device = false;
  bool ordinary = false;
  const zrfObjLookUp& view = handle.view.objects;
  for (uint64_t id = 0; id < view.IdLimit(); ++id) {
    const zrfObj* obj = view.At(id);
    const zrfIdx* last = obj != nullptr && obj->selected ? FileLastIdx(*obj) : nullptr;
    if (last == nullptr) continue;
    (last->dataType == zrfTypeVorexRaw ? device : ordinary) = true;
  }
  if (device && ordinary) zrfRaise(ZRF_ERR_MIXED_RAW_DATA);
  if (device || UsesTypedFormatChanging(view)) {
    ReadVorexChannels(handle, destinations, first, count);
    return;
  }

  const std::vector<zrfChannelDelivery> deliveries =
      zrfLoadRawDataForAllChannels(handle, destinations, first, count);
  // Channels with a scaler tree get their raw values replaced, each in the
  // destination its values went to.
  std::vector<uint8_t> work;
  for (const zrfChannelDelivery& d : deliveries) {
    if (d.values != 0 && FileLastIdx(*d.channel) != nullptr) {
      zrfDeliverScaled(*d.channel, d.destination, d.values, work);
    }
  }
}

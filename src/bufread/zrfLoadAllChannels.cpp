#include "bufread/zrfLoadAllChannels.h"

#include <cstdio>
#include <map>
#include <memory>
#include <new>

#include "base/zrfThrow.h"
#include "bufread/zrfBufReadStep.h"
#include "bufread/zrfLoadRec.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "model/zrfFile.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "zarf_constants.h"
#include "model/zrfObj.h"

namespace {

using zrfCursorQueue = std::multimap<uint64_t, std::unique_ptr<zrfLoadRec>>;

constexpr uint64_t kAllOnes = 0xFFFFFFFFFFFFFFFFull;

// Pending cursors sort after every file position, in destination order.
uint64_t KeyOf(const zrfLoadRec& rec) { return rec.InPending() ? kAllOnes - rec.Number() : rec.Position(); }

void CheckReadable(const zrfObj& channel) {
  if (channel.twin == nullptr || channel.twin->Indexes().empty()) return;
  const zrfIdx& idx = *channel.twin->Indexes().front();
  zrfCheckType(idx.dataType, true);
  zrfRaiseIfMultiDim(idx.dimension);
}

// How far the data file reaches: what the file handle reports, or what was
// written through this process when the handle does not know.
uint64_t DataEnd(zrfFile& file) {
  const uint64_t size = file.io.dataHandle ? file.io.dataHandle->Size() : kAllOnes;
  return size != kAllOnes ? size : file.io.runningDataSize;
}

// Takes the next batch out of the queue: the cursor with the smallest
// position and those whose reads continue it, then every pending cursor.
std::vector<std::unique_ptr<zrfLoadRec>> NextBatch(zrfCursorQueue& queue) {
  std::vector<std::unique_ptr<zrfLoadRec>> batch;
  auto it = queue.begin();
  if (!it->second->InPending()) {
    uint64_t end = it->second->End();
    batch.push_back(std::move(it->second));
    it = queue.erase(it);
    while (it != queue.end() && !it->second->InPending() && it->second->Position() == end) {
      end = it->second->End();
      batch.push_back(std::move(it->second));
      it = queue.erase(it);
    }
  }
  while (!queue.empty()) {
    auto last = std::prev(queue.end());
    if (!last->second->InPending()) break;
    batch.push_back(std::move(last->second));
    queue.erase(last);
  }
  return batch;
}

// Reads the file part of a batch with one seek and one read.
std::unique_ptr<uint8_t[]> ReadBatch(zrfFile& file, const std::vector<std::unique_ptr<zrfLoadRec>>& batch,
                                     uint64_t dataEnd) {
  uint64_t size = 0;
  for (const auto& rec : batch) size = zrfCheckedAdd(size, rec->Size());
  if (size == 0) return nullptr;
  const uint64_t position = batch.front()->Position();
  // Checked before allocating: sizes come from the file's indexes.
  if (position > dataEnd || size > dataEnd - position) zrfRaise(ZRF_ERR_READ_FAILED);
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
  if (!bytes) zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  file.SeekData(static_cast<int64_t>(position), SEEK_SET);
  file.ReadExactData(bytes.get(), size);
  return bytes;
}

}  // namespace

std::vector<zrfChannelDelivery> zrfLoadRawDataForAllChannels(zrfHandle& handle, void* const* destinations,
                                                             uint64_t first, uint64_t count) {
  zrfObjLookUp& view = handle.view.objects;
  std::vector<zrfObj*> channels;
  for (uint64_t id = 0; id < view.IdLimit(); ++id) {
    zrfObj* obj = view.At(id);
    if (obj != nullptr && obj->selected && zrfLevelOf(*obj) == ZRF_OBJ_LEVEL_CHANNEL) channels.push_back(obj);
  }
  for (const zrfObj* channel : channels) CheckReadable(*channel);

  std::vector<zrfChannelDelivery> deliveries;
  zrfCursorQueue queue;
  for (zrfObj* channel : channels) {
    auto rec = std::make_unique<zrfLoadRec>(*channel);
    rec->Start(first, count);
    if (rec->Done()) continue;
    // Only channels with values take a destination, so the array is read
    // no further than the caller filled it.
    const uint64_t number = deliveries.size();
    if (destinations == nullptr || destinations[number] == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    rec->Bind(static_cast<uint8_t*>(destinations[number]), number);
    deliveries.push_back({channel, destinations[number], 0});
    const uint64_t key = KeyOf(*rec);
    queue.emplace(key, std::move(rec));
  }

  zrfFile& file = *handle.file;
  const zrfMutexLock lock(file.lockA);
  const uint64_t dataEnd = queue.empty() ? 0 : DataEnd(file);
  while (!queue.empty()) {
    std::vector<std::unique_ptr<zrfLoadRec>> batch = NextBatch(queue);
    const std::unique_ptr<uint8_t[]> bytes = ReadBatch(file, batch, dataEnd);
    uint64_t offset = 0;
    for (auto& rec : batch) {
      if (rec->InPending()) {
        rec->DeliverPending();
      } else {
        rec->DeliverFromFile(bytes.get() + offset, !file.format.littleEndian);
        offset += rec->Size();
      }
    }
    for (auto& rec : batch) {
      rec->Step();
      if (rec->Done()) {
        deliveries[rec->Number()].values = rec->Delivered();
        continue;
      }
      const uint64_t key = KeyOf(*rec);
      queue.emplace(key, std::move(rec));
    }
  }
  return deliveries;
}

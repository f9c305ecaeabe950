#include "writer/zrfHandOver.h"

#include <memory>
#include <vector>

#include "format/zrfIdx.h"
#include "writer/zrfRename.h"
#include "model/zrfFile.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfObj.h"

namespace {

void MergeProps(zrfObj& obj, zrfObj& twin) {
  for (uint64_t i = 0; i < obj.PropCount(); ++i) {
    zrfPropAbs& p = obj.PropAt(i);
    if (zrfIsRenameProp(p.GetName())) continue;
    p.MarkSaved();
    twin.PutProp(p.Clone());
  }
}

void DropRenameProps(zrfObj& obj) {
  for (uint64_t i = obj.PropCount(); i-- > 0;) {
    if (zrfIsRenameProp(obj.PropAt(i).GetName())) obj.RemoveProp(i);
  }
}

void AddPlacedIdx(zrfObj& twin, const zrfIdx& pending, const zrfChunkPlacement& at) {
  std::unique_ptr<zrfIdx> placed = pending.Clone();
  placed->kind = zrfIdx::kEqualChunks;
  placed->chunkPositions.clear();
  placed->valueStrides.clear();
  placed->chunkPosition = at.position;
  placed->valueStride = at.valueStride;
  placed->chunkStride = at.chunkStride;
  placed->chunkCount = at.chunkCount;
  placed->interleaved = at.interleaved;
  zrfAddIdx(twin, *placed, false);
}

// Buffers beyond this are given back to the system rather than kept.
constexpr size_t kLargestKeptSpare = size_t(16) << 20;

// Keeps the larger of the two emptied buffers for the path's next values.
void KeepSpare(zrfObj& twin, std::vector<uint8_t>& written) {
  written.clear();
  if (written.capacity() > twin.spareRaw.capacity() && written.capacity() <= kLargestKeptSpare) {
    twin.spareRaw.swap(written);
  }
  std::vector<uint8_t>().swap(written);
}

}  // namespace

void zrfAddListChunks(zrfObj& twin, const zrfChunkPlacement& at) {
  if (twin.LastIdx() == nullptr || at.chunkCount == 0) return;
  const std::unique_ptr<zrfIdx> layout = twin.LastIdx()->Clone();
  AddPlacedIdx(twin, *layout, at);
}

void zrfHandOver(zrfFile& file, zrfObj& obj, uint64_t place, const zrfChunkPlacement* placement) {
  zrfObj& twin = *obj.twin;
  MergeProps(obj, twin);
  if (obj.renameFlags != 0) zrfApplyWrittenRename(file, obj);
  DropRenameProps(obj);
  obj.renameFlags = 0;
  obj.pathUpdate = 0;
  twin.pathUpdate = 0;

  if (placement != nullptr && obj.LastIdx() != nullptr) AddPlacedIdx(twin, *obj.LastIdx(), *placement);
  obj.Indexes().clear();
  KeepSpare(twin, obj.pendingRaw);
  obj.pendingText.clear();
  obj.declaredIdxState = zrfDeclaredIdx::None;

  if (twin.level < 0) twin.level = obj.level;
  twin.inFile = true;
  twin.writtenInLastSegment = true;
  twin.lastPlace = place;
  twin.lastHadRawData = placement != nullptr;
  obj.metaUnchanged = true;
  obj.differsFromFile = 0;
}

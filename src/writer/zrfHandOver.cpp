#include "writer/zrfHandOver.h"

#include <memory>
#include <typeinfo>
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

void Place(zrfIdx& placed, const zrfChunkPlacement& at) {
  placed.kind = zrfIdx::kEqualChunks;
  placed.chunkPositions.clear();
  placed.valueStrides.clear();
  placed.chunkPosition = at.position;
  placed.valueStride = at.valueStride;
  placed.chunkStride = at.chunkStride;
  placed.chunkCount = at.chunkCount;
  placed.interleaved = at.interleaved;
}

// Adds chunks of `layout`'s layout, placed `at`, to the twin's indexes.
// A standard index is placed in a copy on the stack, which allocates
// nothing: the file model copies it only where it needs a new index.
void AddPlacedIdx(zrfObj& twin, const zrfIdx& layout, const zrfChunkPlacement& at) {
  if (typeid(layout) == typeid(zrfIdx)) {
    zrfIdx placed;
    placed.CopyFrom(layout);
    Place(placed, at);
    zrfAddIdx(twin, placed, false);
    return;
  }
  std::unique_ptr<zrfIdx> placed = layout.Clone();
  Place(*placed, at);
  zrfAddIdx(twin, *placed, false);
}

// Buffers beyond this are given back to the system rather than kept.
constexpr size_t kLargestKeptSpare = size_t(16) << 20;

// Keeps the larger of the two emptied buffers for the path's next values.
void KeepSpare(zrfObj& twin, std::vector<uint8_t>& written) {
  written.clear();
  const zrfPendingData* kept = twin.PendingIfAny();
  const size_t keptCapacity = kept != nullptr ? kept->spare.capacity() : 0;
  if (written.capacity() > keptCapacity && written.capacity() <= kLargestKeptSpare) {
    twin.Pending().spare.swap(written);
  }
  std::vector<uint8_t>().swap(written);
}

}  // namespace

void zrfAddListChunks(zrfObj& twin, const zrfChunkPlacement& at) {
  if (twin.LastIdx() == nullptr || at.chunkCount == 0) return;
  AddPlacedIdx(twin, *twin.LastIdx(), at);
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
  if (obj.PendingIfAny() != nullptr) {
    KeepSpare(twin, obj.Pending().raw);
    obj.Pending().text.clear();
  }
  obj.declaredIdxState = zrfDeclaredIdx::None;

  if (twin.level < 0) twin.level = obj.level;
  twin.inFile = true;
  twin.writtenInLastSegment = true;
  twin.lastPlace = place;
  twin.lastHadRawData = placement != nullptr;
  obj.metaUnchanged = true;
  obj.differsFromFile = 0;
}

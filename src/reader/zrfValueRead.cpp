/*
 * Delivers a channel's values, either the pending ones alone or the file's with pending ones after
 * them, and tells their type. A file read first picks the index whose layout it follows; device
 * data then goes to zrfReadVorexData, other data through the plain reader. Asking for the type can
 * build the scaler tree, and from then on zrfReadsOnlyLoadedState answers false for that object.
 */
#include "reader/zrfValueRead.h"

#include <string>

#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "reader/zrfPendingCheck.h"
#include "reader/zrfPendingRead.h"
#include "model/zrfRawCount.h"
#include "reader/zrfRawDataAll.h"
#include "reader/zrfScaledDelivery.h"
#include "reader/zrfVorexRead.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"

namespace {

void CheckReadable(const zrfIdx& idx) {
  zrfCheckType(idx.dataType, true);
  zrfRaiseIfMultiDim(idx.dimension);
}

uint64_t ReadPendingOnly(zrfObj& obj, void* out, uint64_t first, uint64_t count) {
  if (!obj.Indexes().empty()) CheckReadable(*obj.Indexes().front());
  // A first equal to the pending count passes: with 5 pending values, first 5 delivers none and
  // first 6 raises.
  if (first > zrfPendingCount(obj)) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const uint64_t n = zrfCopyPending(obj, out, first, count);
  zrfDeliverScaled(obj, out, n);
  return n;
}

// The file-model object of a handle object (null when the file has none).
zrfObj* FileObjOf(const zrfFile& file, const zrfObj& obj) {
  const std::string& path = obj.twin != nullptr ? obj.twin->Path() : obj.Path();
  return file.model.At(file.model.FindId(path));
}

// The index whose layout a read from the file follows: the file's last one,
// else the handle's (null without either).
const zrfIdx* ReadingIdx(const zrfObj* fileObj, const zrfObj& obj) {
  const zrfIdx* reading = fileObj != nullptr ? fileObj->LastIdx() : nullptr;
  return reading != nullptr ? reading : obj.LastIdx();
}

uint64_t ReadFromFile(zrfHandle& handle, zrfObj& obj, void* out, uint64_t first, uint64_t count,
                      bool withPending) {
  zrfCheckNoPendingWrite(handle);
  zrfFile& file = *handle.file;
  zrfObj* fileObj = FileObjOf(file, obj);
  const zrfIdx* reading = ReadingIdx(fileObj, obj);
  if (reading == nullptr) {
    // A channel without raw data anywhere has no values to read.
    if (fileObj == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
    return 0;
  }
  if (zrfIsVorexRead(*reading)) {
    // The handle's object carries the scaler tree, the file's the indexes.
    return zrfReadVorexData(file, obj, fileObj != nullptr ? *fileObj : obj, out, first, count);
  }

  CheckReadable(*reading);
  // The layout may come from the handle's own index, so the file can still lack the object that
  // the reads below dereference.
  if (fileObj == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  const zrfIdx* pending = obj.LastIdx();
  // Pending values of another type would not fit the file's values.
  const bool pendingJoins = withPending && pending != nullptr && pending->dataType == reading->dataType &&
                            !obj.PendingRaw().empty();
  // With nothing to append, raw values can pass through the work buffer block by block instead of
  // landing in out.
  if (!pendingJoins) {
    const zrfRawReader fromFile = [&](void* buffer, uint64_t at, uint64_t n) {
      return zrfGetRawDataAll(file, *fileObj, buffer, at, n);
    };
    return zrfReadScaled(obj, out, first, count, reading->elementSize, fromFile);
  }

  // Raw values of both sources must lie side by side in out before the single scaling pass
  // replaces them in place.
  uint64_t delivered = zrfGetRawDataAll(file, *fileObj, out, first, count);
  if (delivered < count) {
    uint8_t* next = static_cast<uint8_t*>(out) + delivered * reading->elementSize;
    // With 100 values in the file, first 90 and count 20, the file gives 10 and pending values 0
    // to 9 follow; first 105 would start at pending value 5.
    delivered += zrfCopyPending(obj, next, zrfPendingStart(obj, first), count - delivered);
  }
  zrfDeliverScaled(obj, out, delivered);
  return delivered;
}

}  // namespace

void zrfReadValues(zrfHandle& handle, zrfObj& obj, void* out, uint64_t first, uint64_t* count, bool fromFile,
                   bool withPending) {
  if (out == nullptr || count == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const uint64_t n = fromFile ? ReadFromFile(handle, obj, out, first, *count, withPending)
                              : ReadPendingOnly(obj, out, first, *count);
  *count = n;
}

bool zrfReadsOnlyLoadedState(const zrfHandle& handle, const zrfObj& obj) {
  if (!obj.builtScalers.Empty()) return false;
  const zrfIdx* reading = ReadingIdx(FileObjOf(*handle.file, obj), obj);
  return reading == nullptr || !zrfIsVorexRead(*reading);
}

zrfDataType zrfRawTypeOf(zrfObj& obj) {
  zrfDataType type = obj.Indexes().empty() ? 0 : obj.Indexes().front()->dataType;
  // A first index of type 0 counts as none, so the twin decides then too.
  if (type == 0 && obj.twin != nullptr && !obj.twin->Indexes().empty()) {
    type = obj.twin->Indexes().front()->dataType;
  }
  return zrfDeliveredType(obj, type);
}

/*
 * Turns the bytes of one object entry into a zrfObjEntry, reading path, index form and properties
 * in that order from a cursor that each step leaves at the start of the next. The first u32 of the
 * index form chooses between no data, a copy of the object's previous index and a full index that
 * decodes itself.
 */
#include "format/zrfObjEntry.h"

#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "format/zrfTypeTable.h"

namespace {

const char kGroupRename[] = "KX_UpdateGroupName";
const char kChannelRename[] = "KX_UpdateChannelName";

// Smallest property entry: name length and type, empty name, no value.
constexpr uint64_t kMinPropEntrySize = 8;

}  // namespace

// Only the two device markers select a derived class; any other value gives the standard index, so
// nothing is rejected here.
std::unique_ptr<zrfIdx> zrfIdxForMarker(uint32_t first) {
  if (first == IDX_VOREX_FORMAT_CHANGING) return std::make_unique<zrfVorexFCIdx>();
  if (first == IDX_VOREX_DIGITAL_LINE) return std::make_unique<zrfVorexDLIdx>();
  return std::make_unique<zrfIdx>();
}

zrfObjEntry zrfDecodeObjEntry(zrfCursor& cursor, uint64_t rawDataOffset, bool bigEndian,
                              const zrfPreviousIdxFn& previous) {
  zrfObjEntry entry;
  const uint32_t pathLength = cursor.u32(bigEndian);
  if (pathLength >= rawDataOffset) zrfRaise(ZRF_ERR_TOO_LARGE);
  entry.path.assign(reinterpret_cast<const char*>(cursor.take(pathLength)), pathLength);

  // Looks ahead on a copy, because Decode reads this u32 itself and needs the cursor still in
  // front of it. The two short forms skip it explicitly.
  zrfCursor peek = cursor;
  const uint32_t first = peek.u32(bigEndian);
  if (first == IDX_NO_DATA) {
    cursor.skip(4);
  } else if (first == IDX_SAME_AS_PREVIOUS) {
    cursor.skip(4);
    entry.idxForm = zrfIdxForm::SameAsPrevious;
    if (previous) {
      const zrfIdx* last = previous(entry.path);
      if (last == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
      entry.idx = last->Clone();
    }
  } else {
    entry.idxForm = zrfIdxForm::Full;
    entry.idx = zrfIdxForMarker(first);
    entry.idx->Decode(cursor, 0, bigEndian);
  }

  const uint32_t propCount = cursor.u32(bigEndian);
  // Rejects a count the remaining bytes cannot hold before memory is reserved for it.
  cursor.need(kMinPropEntrySize * propCount);
  entry.props.reserve(propCount);
  for (uint32_t i = 0; i < propCount; ++i) {
    zrfPropEntry prop = zrfDecodePropEntry(cursor, rawDataOffset, bigEndian);
    // The type is tested too, so a property with a rename name but a non-string type stays among
    // the ordinary ones. If a rename occurs twice, the later value wins.
    if (prop.type == zrfTypeString && prop.name == kGroupRename) {
      entry.newGroupName = zrfPropEntryString(prop, bigEndian);
    } else if (prop.type == zrfTypeString && prop.name == kChannelRename) {
      entry.newChannelName = zrfPropEntryString(prop, bigEndian);
    } else {
      entry.props.push_back(std::move(prop));
    }
  }
  return entry;
}

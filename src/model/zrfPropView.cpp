/*
 * Maps interface ids to an object's stored properties, with an optional virtual entry in front.
 * Whether that entry exists is decided once in the constructor, and the other methods shift ids by
 * one accordingly. The view keeps only a reference, so the object must outlive it.
 */
#include "model/zrfPropView.h"

#include "base/zrfThrow.h"
#include "base/zrfHandOut.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "zarf_constants.h"
#include "format/zrfFormatConstants.h"

zrfPropView::zrfPropView(const zrfObj& obj, uint32_t version)
    : obj_(obj),
      virtualName_(version >= kVersionWithNames &&
                   (obj.level == ZRF_OBJ_LEVEL_GROUP || obj.level == ZRF_OBJ_LEVEL_CHANNEL)) {}

uint64_t zrfPropView::Count() const { return obj_.PropCount() + (virtualName_ ? 1 : 0); }

uint64_t zrfPropView::IdByName(std::string_view name) const {
  if (!virtualName_) return obj_.FindProp(name);
  // The virtual entry wins over a stored property called "name", which stays reachable only by its
  // own id.
  if (name == "name") return 0;
  const uint64_t pos = obj_.FindProp(name);
  // Adding 1 to npos would wrap to 0, the id of the virtual entry.
  return pos == zrfObj::npos ? npos : pos + 1;
}

const zrfPropAbs& zrfPropView::Stored(uint64_t id) const {
  if (!virtualName_) return obj_.PropAt(id);
  // Id 0 has no stored property behind it, and id - 1 would wrap.
  if (id == 0) zrfRaise(ZRF_ERR_INVALID_PROPERTY);
  return obj_.PropAt(id - 1);
}

std::string zrfPropView::Name(uint64_t id) const {
  return IsVirtualName(id) ? std::string("name") : Stored(id).GetName();
}

zrfDataType zrfPropView::Type(uint64_t id) const {
  return IsVirtualName(id) ? zrfTypeString : Stored(id).GetType();
}

void zrfPropView::GetValue(uint64_t id, void* dest) const {
  if (IsVirtualName(id)) {
    zrfHandOutBytes(obj_.ObjName(), static_cast<char**>(dest));
    return;
  }
  Stored(id).GetValue(dest);
}

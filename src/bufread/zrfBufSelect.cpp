/*
 * Marks view objects as selected, taking filter elements in list order and, within an element,
 * objects in id order. Each candidate goes through Offer, which applies the step's channel and
 * group limits. When Offer returns true the whole selection ends, not just the current element.
 */
#include "bufread/zrfBufSelect.h"

#include "model/zrfHandle.h"
#include "zarf_constants.h"
#include "model/zrfObj.h"

namespace {

// Returns true when the phase ends here.
bool Offer(zrfObj& obj, const zrfBufReadStep& step) {
  if (step.ChannelsOnly() && zrfLevelOf(obj) != ZRF_OBJ_LEVEL_CHANNEL) return false;
  if (step.withIterator && !zrfBelongsToGroup(obj.Path(), step.group)) return false;
  obj.selected = true;
  return step.StopAfterOne();
}

// Offers every object of the view that `accept` takes, in id order.
template <typename Accept>
bool OfferAll(zrfObjLookUp& view, const zrfBufReadStep& step, Accept accept) {
  for (uint64_t id = 0; id < view.IdLimit(); ++id) {
    zrfObj* obj = view.At(id);
    if (obj != nullptr && accept(*obj) && Offer(*obj, step)) return true;
  }
  return false;
}

}  // namespace

void zrfSelectBuffered(zrfHandle& handle, const zrfBufReadStep& step) {
  zrfObjLookUp& view = handle.view.objects;
  if (handle.bufRead.filter.Empty()) {
    OfferAll(view, step, [](const zrfObj&) { return true; });
    return;
  }
  for (const auto& element : handle.bufRead.filter.Elements()) {
    if (element->Kind() == zrfFilterKindExactMatch) {
      // An exact path names at most one object, so it is looked up instead of walking the view; a
      // path the view lacks is passed over.
      const uint64_t id = view.FindId(element->Pattern());
      if (id != zrfObjLookUp::npos && Offer(view.ById(id), step)) return;
      continue;
    }
    const zrfFilterElemAbs& e = *element;
    if (OfferAll(view, step, [&e](const zrfObj& obj) { return e.Match(obj.Path()); })) return;
  }
}

/*
 * Turns the objects a flush writes into the segment's metadata bytes, leaving out those with
 * nothing new to state. Select picks the entries, and the encoder then receives each one's path,
 * index and unsaved properties. Those properties are also listed in the plan, because the flush
 * marks them saved only after the file write succeeds.
 */
#include "writer/zrfMetadataBuild.h"

#include "format/zrfMetadataEncoder.h"
#include "writer/zrfHeldBack.h"
#include "model/zrfObj.h"

namespace {

struct zrfEntry {
  const zrfFlushItem* item;
  std::vector<zrfPropAbs*> props;
};

std::vector<zrfPropAbs*> UnsavedProps(const zrfObj& obj) {
  std::vector<zrfPropAbs*> props;
  for (uint64_t i = 0; i < obj.PropCount(); ++i) {
    zrfPropAbs& p = obj.PropAt(i);
    if (!p.IsSaved()) props.push_back(&p);
  }
  return props;
}

std::vector<zrfEntry> Select(const std::vector<zrfFlushItem>& items, bool newList) {
  std::vector<zrfEntry> entries;
  for (const zrfFlushItem& item : items) {
    const zrfObj& obj = *item.obj;
    const zrfObj& twin = *obj.twin;
    std::vector<zrfPropAbs*> props = UnsavedProps(obj);
    const bool idxChanged = zrfIdxChanged(obj);
    const bool notInLast = !twin.writtenInLastSegment;
    // A listed channel can go without an entry only if the last segment's list already holds it
    // with raw data and the same index.
    const bool needed =
        item.inList && (newList || notInLast || !twin.lastHadRawData || idxChanged);
    const bool wanted =
        !obj.metaUnchanged && (newList || notInLast || idxChanged || !props.empty());
    if (!needed && !wanted) continue;
    // An unlisted object without properties is still entered while its twin is not in the file, so
    // that its path gets recorded.
    if (!item.inList && props.empty() && twin.inFile) continue;
    entries.push_back({&item, std::move(props)});
  }
  return entries;
}

// Order decides: an entry without data followed by one with data gives true, the reverse gives
// false.
bool DataFollowsEntryWithout(const std::vector<zrfEntry>& entries) {
  bool without = false;
  for (const zrfEntry& e : entries) {
    if (!e.item->inList) {
      without = true;
    } else if (without) {
      return true;
    }
  }
  return false;
}

}  // namespace

zrfMetadataPlan zrfBuildMetadata(const std::vector<zrfFlushItem>& items, bool& newObjectList,
                                 bool bigEndian) {
  std::vector<zrfEntry> entries = Select(items, newObjectList);
  if (!newObjectList && DataFollowsEntryWithout(entries)) {
    // The caller reads this flag back for the table of contents. Selection runs again because a
    // new list continues nothing: listed channels skipped as unchanged now need entries too.
    newObjectList = true;
    entries = Select(items, true);
  }

  zrfMetadataPlan plan;
  // A segment of raw data only (a steady writer's flush) says nothing here.
  if (entries.empty()) return plan;
  zrfMetadataEncoder encoder(bigEndian);
  for (const zrfEntry& e : entries) {
    zrfObj& obj = *e.item->obj;
    std::vector<zrfByteSpan> spans;
    spans.reserve(e.props.size());
    for (zrfPropAbs* p : e.props) {
      p->Serialize(bigEndian);
      spans.push_back({p->SerializedData(), static_cast<size_t>(p->SerializedSize())});
      plan.carried.push_back(p);
    }
    zrfIdx* idx = e.item->inList ? obj.LastIdx() : e.item->keepsListPlace ? obj.twin->LastIdx() : nullptr;
    encoder.AddObject(obj.twin->Path(), idx, obj.twin->LastIdx(), spans);
  }
  plan.bytes = encoder.Finish();
  return plan;
}

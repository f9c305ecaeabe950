/*
 * Counts each deeper object under its group and channel paths and takes that channel out of the
 * model.
 */
#include "loader/zrfDeeperObjects.h"

#include "model/zrfFile.h"
#include "format/zrfObjPath.h"

void zrfSkipDeeperObjects(zrfFile& file, zrfObjLookUp& deeper) {
  if (deeper.Count() == 0) return;
  zrfObjLookUp& model = file.model;
  for (uint64_t id = 0; id < deeper.IdLimit(); ++id) {
    const zrfObj* obj = deeper.At(id);
    if (obj == nullptr) continue;
    const std::string group = zrfGroupNameOf(obj->Path());
    const std::string groupPath = zrfMakeObjPath(group);
    const std::string channelPath = zrfMakeObjPath(group, zrfChannelNameOf(obj->Path()));
    ++file.skippedSubObjects[groupPath];
    ++file.skippedSubObjects[channelPath];
    // Several deeper objects may share one channel: the first removes it, and for the others the
    // lookup finds nothing and only the counts rise.
    const uint64_t channel = model.FindId(channelPath);
    if (channel != zrfObjLookUp::npos) model.Remove(channel);
  }
  if (model.SlotCount() > model.Count() + 2) model.Compact();
  deeper.Clear();
}

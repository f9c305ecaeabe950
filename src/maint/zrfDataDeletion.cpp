#include "maint/zrfDataDeletion.h"

#include <algorithm>
#include <set>

#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfObjPath.h"
#include "maint/zrfDeleteRequest.h"
#include "scaling/zrfWaveformTiming.h"
#include "zarf_constants.h"

namespace {


uint64_t IdOrRaise(const zrfFile& file, const std::string& path) {
  const uint64_t id = file.model.FindId(path);
  if (id == zrfObjLookUp::npos) zrfRaise(ZRF_ERR_OBJECT_NOT_FOUND);
  return id;
}

bool IsChannelOf(const zrfObj& obj, const std::string& group) {
  return zrfObjLevel(obj.Path()) == ZRF_OBJ_LEVEL_CHANNEL && zrfGroupNameOf(obj.Path()) == group;
}

// The ids of the chosen channels.
std::set<uint64_t> ChosenChannels(const zrfFile& file, const zrfDeleteRequest& request) {
  std::set<uint64_t> chosen;
  // An empty channel list chooses the whole group. The set absorbs a name listed twice, so its
  // channel is cut once.
  if (!request.channels.empty()) {
    for (const std::string& name : request.channels) {
      chosen.insert(IdOrRaise(file, zrfMakeObjPath(request.groupName, name)));
    }
    return chosen;
  }
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj != nullptr && IsChannelOf(*obj, request.groupName)) chosen.insert(id);
  }
  return chosen;
}

bool AllChannelsChosen(const zrfFile& file, const std::string& group, const std::set<uint64_t>& chosen) {
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj != nullptr && IsChannelOf(*obj, group) && chosen.count(id) == 0) return false;
  }
  return true;
}

// Cuts one chosen channel's run and moves its timing along.
void Cut(zrfCompactItem& item, const zrfDeleteRequest& request) {
  const uint64_t total = item.count;
  // Capped so that the subtraction cannot wrap: removing 50 of 10 values keeps 0.
  const uint64_t removed = std::min(request.count, total);
  item.count = total - removed;
  // With 10 values and 3 to remove, a cut at the end keeps first 0, count 7; any other position
  // gives first 3, count 7.
  if (request.position != zrfDeleteRequest::kAtEnd) item.first += removed;
  // Without indexes, front() below would have no element to read.
  if (!item.hasData) return;
  zrfIdx kept(item.obj->Indexes().front()->dataType, item.count);
  kept.chunkCount = 1;
  zrfAdjustWaveformTiming(*item.obj, &kept, total, request.position);
}

}  // namespace

zrfCompactPlan zrfPlanDeletion(zrfFile& file, const zrfDeleteRequest& request) {
  const std::string groupPath = zrfMakeObjPath(request.groupName);
  const uint64_t groupId = IdOrRaise(file, groupPath);
  const std::set<uint64_t> chosen = ChosenChannels(file, request);

  zrfCompactPlan plan = zrfFullPlan(file);
  bool anyKept = false;
  std::vector<zrfCompactItem> written;
  for (zrfCompactItem& item : plan.items) {
    const uint64_t id = file.model.FindId(item.obj->Path());
    if (chosen.count(id) != 0) {
      Cut(item, request);
      if (item.count != 0) anyKept = true;
      // A chosen channel that never had values is dropped here too.
      if (item.count == 0 && !request.keepEmptied) continue;
    }
    written.push_back(item);
  }
  // An emptied group goes only when it lost every channel it had.
  const bool dropGroup = !request.keepEmptied && !chosen.empty() && !anyKept &&
                         AllChannelsChosen(file, request.groupName, chosen);
  if (dropGroup) {
    // Only the group's own entry is left to remove, since the loop has already dropped its
    // channels.
    written.erase(std::remove_if(written.begin(), written.end(),
                                 [&](const zrfCompactItem& item) { return item.obj == &file.model.ById(groupId); }),
                  written.end());
  }
  plan.items = std::move(written);
  return plan;
}

/*
 * Replays a segment's renames on the model one after another, so that each works on the paths the
 * earlier ones left behind.
 */
#include "loader/zrfLoadRenames.h"

#include <string>
#include <utility>

#include "base/zrfThrow.h"
#include "model/zrfObjLookUp.h"
#include "format/zrfObjPath.h"

std::string zrfFreePathVariant(const zrfObjLookUp& model, const std::string& path) {
  // The size is tested first because back() needs a string that is not empty.
  if (path.size() < 2 || path.back() != '\'') zrfRaise(ZRF_ERR_INVALID_OBJECT);
  // For /'g'/'c' the head is /'g'/'c without its last apostrophe; if the model already holds
  // /'g'/'c 1', the result is /'g'/'c 2'.
  const std::string head = path.substr(0, path.size() - 1);
  // The model holds Count() paths, so one of the first Count() + 1 variants
  // is free.
  for (uint64_t n = 1; n <= model.Count() + 1; ++n) {
    std::string candidate = head + ' ' + std::to_string(n) + '\'';
    if (model.FindId(candidate) == zrfObjLookUp::npos) return candidate;
  }
  zrfRaise(ZRF_ERR_GENERIC);
}

std::vector<zrfRename> zrfApplyLoadedRenames(zrfObjLookUp& model,
                                             const std::vector<zrfRename>& ordered,
                                             bool numberClashes) {
  std::vector<zrfRename> applied;
  for (const zrfRename& rename : ordered) {
    if (zrfPathHasThirdComponent(rename.oldPath)) continue;
    if (model.FindId(rename.oldPath) == zrfObjLookUp::npos) continue;
    zrfRename effective = rename;
    if (numberClashes && model.FindId(effective.newPath) != zrfObjLookUp::npos) {
      effective.newPath = zrfFreePathVariant(model, effective.newPath);
    }
    // The matches are gathered before the first object moves, so the scan sees the model as it was
    // before this rename.
    std::vector<std::pair<uint64_t, std::string>> moves;
    for (uint64_t id = 0; id < model.IdLimit(); ++id) {
      const zrfObj* obj = model.At(id);
      if (obj == nullptr) continue;
      // Matching uses the effective rename, so the channels of a group that got a number move
      // under the numbered path too.
      if (std::optional<std::string> moved = zrfApplyRename(effective, obj->Path())) {
        moves.emplace_back(id, std::move(*moved));
      }
    }
    for (auto& move : moves) model.Rename(move.first, std::move(move.second));
    applied.push_back(std::move(effective));
  }
  return applied;
}

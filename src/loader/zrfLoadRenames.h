#pragma once

#include <vector>

#include "format/zrfRenameRule.h"

class zrfObjLookUp;

// Applies a segment's renames, in the order zrfOrderRenames gives them, to
// the objects of `model`: a channel rename moves the channel, a group rename
// the group and every channel in it. Renames of objects the model does not
// hold (or of objects deeper than a channel) are passed over. A new path the
// model already holds fails with ZRF_ERR_OBJECT_EXISTS, unless `numberClashes` is set: the
// path then takes the first free variant with " 1", " 2", ... before its
// closing apostrophe (/'g'/'c' becomes /'g'/'c 1'; /'g' becomes /'g 1').
// Returns the renames as applied, new paths as they were finally chosen.
std::vector<zrfRename> zrfApplyLoadedRenames(zrfObjLookUp& model,
                                             const std::vector<zrfRename>& ordered,
                                             bool numberClashes);

// The first variant of `path` with " n" (n = 1, 2, ...) before its closing
// apostrophe that `model` does not hold.
std::string zrfFreePathVariant(const zrfObjLookUp& model, const std::string& path);

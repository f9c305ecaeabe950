#pragma once

#include "maint/zrfCompactPlan.h"

class zrfFile;
struct zrfDeleteRequest;

// The objects and value runs of a loaded file that remain after the
// request's cut, in file order. Every chosen channel keeps the last (or,
// cutting at the end, the first) total − removed of its values, and its
// waveform timing properties follow the cut. Unless emptied objects are
// kept, a chosen channel left without values is dropped, and so is the
// group when all its channels were chosen and none kept a value.
//
// Fails with ZRF_ERR_OBJECT_NOT_FOUND when the group or a named channel does not exist, and
// with the failures of zrfAdjustWaveformTiming.
zrfCompactPlan zrfPlanDeletion(zrfFile& file, const zrfDeleteRequest& request);

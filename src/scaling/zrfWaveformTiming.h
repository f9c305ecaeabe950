#pragma once

#include <cstdint>

class zrfIdx;
class zrfObj;

// Moves a shortened channel's waveform timing properties along with its
// values. `kept` is the channel's new raw data index (its values are the
// ones kept; null: the channel has none, and nothing changes) and
// `valuesBefore` the channel's number of values before the cut.
//
// "wf_samples" is cut down to the kept count in every mode (when
// "wf_start_time" exists as well). Only mode 0, values removed from the
// start, moves the start: "wf_start_offset" grows (or, when a channel with
// "wf_increment" has none, is written) and "KX_ExpTimeStamp" advances by
// removed values × "wf_increment" (its reciprocal when "KX_ExpXDimension"
// is "f"). Properties of a type that does not hold a
// number of that kind are left alone. Fails with ZRF_ERR_INVALID_ARGUMENT when the kept count
// does not fit in 32 bits while "wf_samples" is to be cut.
void zrfAdjustWaveformTiming(zrfObj& channel, const zrfIdx* kept, uint64_t valuesBefore, uint32_t mode);

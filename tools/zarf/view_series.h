#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "view_query.h"

class ReadOnlyFile;

// Where a channel's values lie on each kind of x axis, from its waveform
// properties: value i at wf_start_time + wf_start_offset + i * wf_increment.
struct ChannelTiming {
  bool hasStart = false;  // wf_start_time is there
  double start = 0;       // wf_start_time in seconds since 1970
  bool hasStep = false;   // a wf_increment greater than zero is there
  double offset = 0;      // wf_start_offset, 0 when absent
  double step = 1;

  bool Supports(XAxis axis) const;
  // The x of value 0 and the distance of neighbouring values on the axis.
  void Line(XAxis axis, double* origin, double* distance) const;
};

ChannelTiming ReadTiming(const ReadOnlyFile& file, uint64_t channel);

// The answer to a SeriesQuery: the channel's values in the range, as points
// when there are at most two per column, else as the least and greatest
// value of each column, computed while the values are read. Throws a
// RequestError for a channel the file does not hold (404), one that is not
// a channel or holds no numbers, or an axis the channel has no timing for
// (400).
nlohmann::json SeriesAnswer(const ReadOnlyFile& file, const SeriesQuery& query);

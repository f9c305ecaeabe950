#pragma once

#include <cstdint>
#include <string>

#include "zarf.h"

class ReadOnlyFile;

// The time of a channel's values from its waveform properties: value k lies
// wf_start_offset + k * wf_increment seconds (the offset counts as 0 when
// absent) after the instant wf_start_time.
struct TimeAxis {
  double offset = 0;
  double increment = 0;
  bool hasStart = false;
  zrfTimestamp start{};

  double Seconds(uint64_t k) const { return offset + static_cast<double>(k) * increment; }
  // Seconds(k) as text, or with `absolute` the instant as ISO 8601 UTC.
  std::string Text(uint64_t k, bool absolute) const;
  bool SameAs(const TimeAxis& other) const;
};

// The channel's time axis. Throws a CliError that names the channel and the
// property it lacks: wf_increment, and with `absolute` wf_start_time.
TimeAxis TimeAxisOf(const ReadOnlyFile& file, uint64_t channel, const std::string& channelPath, bool absolute);

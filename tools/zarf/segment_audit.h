#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "segment_survey.h"

// One thing wrong with one segment of a data file.
struct SegmentFinding {
  uint64_t segment = 0;  // from 1
  uint64_t offset = 0;   // in the data file
  std::string what;
};

// A look at every segment of a data file by itself, without the library's
// index: whether each segment's metadata decodes, and whether the index
// file beside it holds the same lead-ins and metadata bytes.
struct SegmentAudit {
  SegmentSurvey survey;
  std::vector<SegmentFinding> faults;       // the data file's own segments
  std::vector<SegmentFinding> differences;  // where the index file says something else
  bool indexPresent = false;
  // The index file holds a different number of segments (or ends inside one).
  bool indexOutOfStep = false;
};

// Reads the data file at `path` and, when `compareIndex` is set and it
// exists, its index file. Throws a CliError when the data file cannot be
// opened.
SegmentAudit AuditSegments(const std::string& path, bool compareIndex);

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "file_bytes.h"
#include "lead_in.h"

// How the walk over a data file's lead-ins ended.
enum class SurveyEnd {
  kWhole,          // the last segment ends where the file ends
  kUnfinished,     // the last segment's lead-in says it is still being written
  kRunsPastEnd,    // the last segment's length reaches past the end of the file
  kCutInLeadIn,    // the file ends inside a segment's lead-in
  kCutInMetadata,  // the file ends inside a segment's metadata
  kNotALeadIn,     // where a segment should start, the bytes are no lead-in
};

// What the segment lead-ins of a data file say, which the library's
// interface does not report: how many segments there are, their byte order,
// whether the last one is complete, and the data type each channel was
// stored with (the library reports the scaled type for scaled channels).
struct SegmentSurvey {
  uint64_t fileSize = 0;
  // Segments whose lead-in was read (a segment cut inside its metadata counts).
  uint64_t segments = 0;
  uint64_t bigEndianSegments = 0;
  // False when the last segment is unfinished or runs past the end of the file.
  bool lastSegmentComplete = true;
  // False when the walk met bytes it could not take for a lead-in.
  bool walkedToEnd = false;
  SurveyEnd end = SurveyEnd::kWhole;
  // Where the last segment starts; for kCutInLeadIn, kCutInMetadata and
  // kNotALeadIn where the bytes that are no whole segment start, so that
  // everything before is whole segments.
  uint64_t lastStart = 0;
  // Stored data type by channel path, for the paths that were asked for.
  std::map<std::string, uint32_t> storedTypes;
  // The "KX_Scaling_Status" last stored, by channel path, for the paths that
  // were asked for (the library's readers always report "scaled").
  std::map<std::string, std::string> scalingStatus;

  // "little-endian", "big-endian" or "mixed" ("none" without segments).
  std::string ByteOrder() const;
  // Whether the file ends inside a segment's lead-in or metadata: what a
  // writer stopped while it started a new segment leaves, and what the
  // library cannot open. Everything before lastStart is whole segments.
  bool EndsInSegmentStart() const { return end == SurveyEnd::kCutInLeadIn || end == SurveyEnd::kCutInMetadata; }
  // The segments before lastStart.
  uint64_t WholeSegments() const;
  // The number (from 1) of the segment at lastStart.
  uint64_t LastNumber() const;
};

// Called for each segment whose lead-in and metadata are in the file, with
// its number (from 1), its offset and its lead-in.
using SegmentVisitor = std::function<void(uint64_t number, uint64_t start, const LeadIn& leadIn,
                                          const FileBytes& file)>;

// Walks the lead-ins of the data file at `path`, reading the metadata of
// segments as long as some channel of `wantedTypes` has no stored type yet,
// or of every segment when `wantedStatus` names channels; `visit` sees each
// segment whose lead-in and metadata are in the file.
// Reads only; every length from the file is checked against the file's size.
// Throws a CliError when the file cannot be opened.
SegmentSurvey SurveySegments(const std::string& path, const std::set<std::string>& wantedTypes = {},
                             const SegmentVisitor& visit = nullptr,
                             const std::set<std::string>& wantedStatus = {});

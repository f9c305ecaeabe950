#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// What the segment lead-ins of a data file say, which the library's
// interface does not report: how many segments there are, their byte order,
// whether the last one is complete, and the data type each channel was
// stored with (the library reports the scaled type for scaled channels).
struct SegmentSurvey {
  uint64_t fileSize = 0;
  uint64_t segments = 0;
  uint64_t bigEndianSegments = 0;
  // False when the last segment is unfinished or runs past the end of the file.
  bool lastSegmentComplete = true;
  // False when the walk met bytes it could not take for a lead-in.
  bool walkedToEnd = false;
  // Stored data type by channel path, for the paths that were asked for.
  std::map<std::string, uint32_t> storedTypes;
  // The "KX_Scaling_Status" last stored, by channel path, for the paths that
  // were asked for (the library's readers always report "scaled").
  std::map<std::string, std::string> scalingStatus;

  // "little-endian", "big-endian" or "mixed" ("none" without segments).
  std::string ByteOrder() const;
};

// Walks the lead-ins of the data file at `path`, reading the metadata of
// segments as long as some channel of `wantedTypes` has no stored type yet,
// or of every segment when `wantedStatus` names channels.
// Reads only; every length from the file is checked against the file's size.
// Throws a CliError when the file cannot be opened.
SegmentSurvey SurveySegments(const std::string& path, const std::set<std::string>& wantedTypes = {},
                             const std::set<std::string>& wantedStatus = {});

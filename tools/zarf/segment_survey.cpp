// A read-only walk over the segment lead-ins of a data file.
#include "segment_survey.h"

#include <vector>

#include "metadata_decoder.h"
#include "zarf.h"

namespace {

// Metadata larger than this is not read for data types.
constexpr uint64_t kMetadataReadLimit = uint64_t{256} << 20;

const char kScalingStatus[] = "KX_Scaling_Status";

// Records the stored type of each wanted path that has none yet, and the
// scaling status last stored for each path of `wantedStatus`.
void TakeMetadata(const std::vector<unsigned char>& metadata, bool bigEndian, const std::set<std::string>& wantedTypes,
                  const std::set<std::string>& wantedStatus, SegmentSurvey* survey) {
  // The two callbacks merge differently: a stored type keeps the first value met, since emplace
  // leaves an existing entry alone, while a scaling status is overwritten by each later one.
  DecodeMetadata(
      metadata.data(), metadata.size(), bigEndian,
      [&](const std::string& path, uint32_t marker, uint32_t type) {
        // Entries with either marker are passed over, so the path stays without a type and a later
        // segment can still supply it.
        if (marker != kIndexNoData && marker != kIndexSameAsPrevious && wantedTypes.count(path) != 0) {
          survey->storedTypes.emplace(path, type);
        }
        return std::string();
      },
      [&](const std::string& path, const std::string& name, uint32_t type, const std::string& value) {
        if (type == ZRF_TYPE_STRING && name == kScalingStatus && wantedStatus.count(path) != 0) {
          survey->scalingStatus[path] = value;
        }
      });
}

}  // namespace

std::string SegmentSurvey::ByteOrder() const {
  if (segments == 0) return "none";
  if (bigEndianSegments == 0) return "little-endian";
  return bigEndianSegments == segments ? "big-endian" : "mixed";
}

// A segment cut in its metadata was already counted, so it is taken off again: three whole
// segments and a cut fourth give segments = 4 and a result of 3.
uint64_t SegmentSurvey::WholeSegments() const {
  return end == SurveyEnd::kCutInMetadata ? segments - 1 : segments;
}

// A segment that failed at its lead-in was never counted, so its number is one more than the
// count.
uint64_t SegmentSurvey::LastNumber() const {
  const bool counted = end != SurveyEnd::kCutInLeadIn && end != SurveyEnd::kNotALeadIn;
  return counted ? segments : segments + 1;
}

SegmentSurvey SurveySegments(const std::string& path, const std::set<std::string>& wantedTypes,
                             const SegmentVisitor& visit, const std::set<std::string>& wantedStatus) {
  SegmentSurvey survey;
  const FileBytes file(path);
  survey.fileSize = file.Size();
  uint64_t position = 0;
  while (position < survey.fileSize) {
    survey.lastStart = position;
    unsigned char bytes[kLeadInSize];
    LeadIn leadIn;
    if (survey.fileSize - position < kLeadInSize) {
      survey.end = SurveyEnd::kCutInLeadIn;
      return survey;
    }
    if (!file.ReadAt(position, bytes, sizeof bytes) || !DecodeLeadIn(bytes, kDataTag, &leadIn)) {
      survey.end = SurveyEnd::kNotALeadIn;
      return survey;
    }
    ++survey.segments;
    if (leadIn.bigEndian) ++survey.bigEndianSegments;

    const uint64_t available = survey.fileSize - position - kLeadInSize;
    // Tested after the segment is counted, which WholeSegments and LastNumber rely on.
    if (leadIn.rawDataOffset > available) {
      survey.end = SurveyEnd::kCutInMetadata;
      survey.lastSegmentComplete = false;
      survey.walkedToEnd = true;
      return survey;
    }
    // Runs before the length check below, so an unfinished or overlong last segment is visited
    // too.
    if (visit) visit(survey.segments, position, leadIn, file);
    const uint64_t metadataLength = leadIn.MetadataLength();
    std::vector<unsigned char> metadata;
    // storedTypes only ever holds wanted paths, so equal sizes mean that every type is found and
    // metadata reading can stop.
    const bool wanted = survey.storedTypes.size() < wantedTypes.size() || !wantedStatus.empty();
    if (metadataLength > 0 && metadataLength <= kMetadataReadLimit && wanted &&
        file.ReadAt(position + kLeadInSize, static_cast<size_t>(metadataLength), &metadata)) {
      TakeMetadata(metadata, leadIn.bigEndian, wantedTypes, wantedStatus, &survey);
    }
    if (leadIn.Unfinished() || leadIn.next > available) {
      survey.end = leadIn.Unfinished() ? SurveyEnd::kUnfinished : SurveyEnd::kRunsPastEnd;
      survey.lastSegmentComplete = false;
      survey.walkedToEnd = true;
      return survey;
    }
    // next was checked against the bytes available, so position cannot pass the file size and the
    // unsigned subtractions above cannot wrap.
    position += kLeadInSize + leadIn.next;
  }
  survey.walkedToEnd = true;
  return survey;
}

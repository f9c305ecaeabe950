// zarf check's own reading of a data file: its segments one by one, and
// the index file's copy of their lead-ins and metadata beside them.
#include "segment_audit.h"

#include <cstring>
#include <memory>
#include <set>

#include "metadata_decoder.h"

namespace {

// Metadata larger than this is not read.
constexpr uint64_t kMetadataReadLimit = uint64_t{256} << 20;

// The first fault of one copy of a segment's metadata; `indexed` holds the
// paths that had an index in an earlier segment and gains this segment's.
MetadataFault Decode(const std::vector<unsigned char>& metadata, bool bigEndian, std::set<std::string>* indexed) {
  return DecodeMetadata(metadata.data(), metadata.size(), bigEndian,
                        [indexed](const std::string& path, uint32_t marker, uint32_t) {
                          // An index in the first segment lets a later one say "same as previous"
                          // for that path. With the two swapped, the first has nothing to refer to
                          // and is a fault.
                          if (marker == kIndexSameAsPrevious && indexed->count(path) == 0) {
                            return "the raw data index of " + path + " refers to an earlier one that no segment holds";
                          }
                          // An entry without data neither adds its path nor removes it, so a later
                          // segment can still refer to the index from before the gap.
                          if (marker != kIndexNoData) indexed->insert(path);
                          return std::string();
                        });
}

// Takes the segments in file order, one Segment call each, then Finish. Two things carry over
// between calls: indexed_, the paths that have had an index so far, and indexPos_, where the next
// copy starts in the index file. A null index_ means there is no comparing, or no more of it,
// while the data file's own metadata is still decoded. Results go into the caller's SegmentAudit,
// which must outlive this object.
class Auditor {
 public:
  Auditor(const std::string& path, bool compareIndex, SegmentAudit* audit) : audit_(*audit) {
    const std::string indexPath = path + kIndexSuffix;
    audit_.indexPresent = PathExists(indexPath);
    if (compareIndex && audit_.indexPresent) index_ = std::make_unique<FileBytes>(indexPath);
  }

  void Segment(uint64_t number, uint64_t start, const LeadIn& leadIn, const FileBytes& data) {
    std::vector<unsigned char> metadata;
    const uint64_t length = leadIn.MetadataLength();
    const uint64_t metadataStart = start + kLeadInSize;
    // The limit is tested first, so an oversized length is neither narrowed to size_t nor read.
    if (length > kMetadataReadLimit || !data.ReadAt(metadataStart, static_cast<size_t>(length), &metadata)) {
      audit_.faults.push_back({number, metadataStart, "its metadata could not be read"});
      // indexPos_ has not moved past this segment's copy, so later segments would be compared with
      // the wrong one.
      index_.reset();
      return;
    }
    // Taken before Decode adds this segment's paths. The index file's copy has to be judged from
    // the same starting point, or a reference in it could be satisfied by the data file's version
    // of this very segment.
    const std::set<std::string> indexedBefore = indexed_;
    MetadataFault fault;
    if (leadIn.HasMetadata()) fault = Decode(metadata, leadIn.bigEndian, &indexed_);
    if (fault.found) audit_.faults.push_back({number, metadataStart + fault.offset, fault.what});
    if (index_) Compare(number, start, leadIn, metadata, fault, indexedBefore);
  }

  void Finish() {
    // Bytes left over mean that the index file holds more than the segments compared.
    if (index_ && indexPos_ != index_->Size()) audit_.indexOutOfStep = true;
  }

 private:
  // The index file's copy of the segment against the data file's.
  void Compare(uint64_t number, uint64_t start, const LeadIn& leadIn, const std::vector<unsigned char>& metadata,
               const MetadataFault& dataFault, std::set<std::string> indexedBefore) {
    unsigned char bytes[kLeadInSize];
    LeadIn copy;
    // The order matters: room for a lead-in, then reading and decoding it, then room for the
    // length it claims. The last test keeps indexPos_ within the file, so these subtractions
    // cannot wrap in the next call.
    if (index_->Size() - indexPos_ < kLeadInSize || !index_->ReadAt(indexPos_, bytes, sizeof bytes) ||
        !DecodeLeadIn(bytes, kIndexTag, &copy) || copy.rawDataOffset > index_->Size() - indexPos_ - kLeadInSize) {
      StopComparing();
      return;
    }
    // Moved on before anything is compared, so each later return leaves it at the next segment's
    // copy.
    indexPos_ += kLeadInSize + copy.rawDataOffset;
    if (copy.toc != leadIn.toc || copy.version != leadIn.version || copy.next != leadIn.next ||
        copy.rawDataOffset != leadIn.rawDataOffset) {
      audit_.differences.push_back({number, start, "its lead-in differs from the index file's copy"});
      // With equal lengths the next copy is still where it is expected, so comparing goes on after
      // other lead-in differences.
      if (copy.rawDataOffset != leadIn.rawDataOffset) StopComparing();
      return;
    }
    std::vector<unsigned char> other;
    // indexPos_ is already past this copy, so its metadata starts rawDataOffset bytes back.
    if (!index_->ReadAt(indexPos_ - copy.rawDataOffset, metadata.size(), &other)) {
      StopComparing();
      return;
    }
    size_t first = 0;
    while (first < metadata.size() && metadata[first] == other[first]) ++first;
    // Identical bytes would decode to the same fault, which Segment has already reported.
    if (first == metadata.size()) return;
    const MetadataFault indexFault = Decode(other, copy.bigEndian, &indexedBefore);
    std::string what = "its metadata differs from the index file's copy";
    if (dataFault.found && !indexFault.found) {
      what += " (the index file's copy decodes, the data file's does not)";
    } else if (!dataFault.found && indexFault.found) {
      what += " (the data file's copy decodes, the index file's does not: " + indexFault.what + ")";
    }
    // Points at the first differing byte in the data file: if the third metadata byte differs,
    // first is 2.
    audit_.differences.push_back({number, start + kLeadInSize + first, what});
  }

  // After a difference in length the two files no longer line up.
  void StopComparing() {
    audit_.indexOutOfStep = true;
    index_.reset();
  }

  SegmentAudit& audit_;
  std::unique_ptr<FileBytes> index_;
  uint64_t indexPos_ = 0;
  std::set<std::string> indexed_;
};

}  // namespace

SegmentAudit AuditSegments(const std::string& path, bool compareIndex) {
  SegmentAudit audit;
  Auditor auditor(path, compareIndex, &audit);
  audit.survey = SurveySegments(path, {}, [&auditor](uint64_t number, uint64_t start, const LeadIn& leadIn,
                                                      const FileBytes& data) {
    auditor.Segment(number, start, leadIn, data);
  });
  // Leftover index bytes can be judged only after the last segment has been compared.
  auditor.Finish();
  return audit;
}

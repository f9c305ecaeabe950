// Rewriting closed files: defragmentation, data deletion, format
// conversion, and the tests whether defragmenting is worth it.
#include "zarf.h"

#include <memory>
#include <string>
#include <vector>

#include "text/zrfNarrowString.h"
#include "base/zrfThrow.h"
#include "model/zrfHandle.h"
#include "maint/zrfDefragProgress.h"
#include "maint/zrfDefragmenter.h"
#include "maint/zrfDeleteRequest.h"
#include "maint/zrfFormatConversion.h"
#include "maint/zrfFragmentation.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"

namespace {

// A path a rewrite works on: not null, not empty, not "/".
std::string PathOrRaise(const char* path) {
  // The null test has to come first, as the other two read the text. Only the exact path "/" is
  // refused; "/a" passes.
  if (path == nullptr || path[0] == '\0' || std::string(path) == "/") zrfRaise(ZRF_ERR_INVALID_PATH);
  return path;
}

// The values are carried over as given, without a range check. All four parameters have the same
// type, so a swapped pair at a call site would still compile.
zrfDefragTuning Tuning(uint64_t segmentLimit, uint64_t segmentsPerPiece, uint64_t sizeThreshold,
                       uint64_t pieceLength) {
  zrfDefragTuning tuning;
  tuning.segmentLimit = segmentLimit;
  tuning.segmentsPerPiece = segmentsPerPiece;
  tuning.sizeThreshold = sizeThreshold;
  tuning.pieceLength = pieceLength;
  return tuning;
}

// Shared by plain defragmentation and data deletion: a null deletion means nothing is to be
// deleted. The request keeps only the pointer, so the deletion must live until zrfDefragment
// returns; DeleteData holds it as a local across the call.
void Defragment(const char* utf8Path, const char* utf8WorkPath, bool utf8, const zrfDefragTuning& tuning,
                const zrfDeleteRequest* deletion = nullptr) {
  // The lock is taken by path before the path is checked, so a null path needs the empty string as
  // a stand-by here and is refused by PathOrRaise just after.
  zrfFileLockGuard guard(utf8Path != nullptr ? std::string(utf8Path) : std::string());
  zrfDefragRequest request;
  request.path = PathOrRaise(utf8Path);
  request.workPath = PathOrRaise(utf8WorkPath);
  request.utf8 = utf8;
  request.tuning = tuning;
  request.deletion = deletion;
  zrfDefragment(request);
}

// Channel names of a deletion, each in UTF-8.
template <typename Convert>
std::vector<std::string> ChannelNames(const char* const* names, int32_t count, Convert convert) {
  std::vector<std::string> out;
  // A null array and a count below 1 both mean that no channels are named; neither is an error.
  if (names == nullptr || count < 1) return out;
  for (int32_t i = 0; i < count; ++i) {
    // One null entry refuses the whole call. Skipping it, as the buffered read filter does, would
    // silently change which data the deletion covers.
    if (names[i] == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    out.push_back(convert(names[i]));
  }
  return out;
}

void DeleteData(const char* utf8Path, const char* utf8WorkPath, bool utf8, const char* utf8Group,
                std::vector<std::string> channels, uint32_t position, uint64_t count, uint32_t keepEmptied,
                const zrfDefragTuning& tuning) {
  // The group is checked before Defragment locks or checks the paths, so a missing group is the
  // error reported even if a path is bad too.
  if (utf8Group == nullptr || utf8Group[0] == '\0') zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfDeleteRequest deletion;
  deletion.groupName = utf8Group;
  deletion.channels = std::move(channels);
  deletion.position = position;
  deletion.count = count;
  // As with other flags of this interface only the low byte decides: 0x100 means false.
  deletion.keepEmptied = (keepEmptied & 0xFF) != 0;
  Defragment(utf8Path, utf8WorkPath, utf8, tuning, &deletion);
}

// The lock on the source path is held for the whole conversion. The source path is checked before
// the work path, and the target version is passed on unchecked.
void Convert(const char* utf8Path, const char* utf8WorkPath, bool utf8, uint32_t target, const char* utf8Name) {
  zrfFileLockGuard guard(utf8Path != nullptr ? std::string(utf8Path) : std::string());
  zrfConvertRequest request;
  request.path = PathOrRaise(utf8Path);
  request.workPath = PathOrRaise(utf8WorkPath);
  request.targetVersion = target;
  // A null name is passed on as an empty string, so the converter can't tell the two apart.
  request.nameReplacement = utf8Name != nullptr ? utf8Name : "";
  request.utf8 = utf8;
  zrfConvertFormat(request);
}

// Takes the same path lock as the rewrites, so the answer isn't worked out while one of them holds
// it. The out pointer is checked before the path, and PathOrRaise isn't used: only a null path is
// refused here.
void DefragmentNeeded(const char* utf8Path, zrfBool* out_needed, uint64_t sizeFloor, uint64_t segmentLimit,
                      double ratioLimit) {
  zrfFileLockGuard guard(utf8Path != nullptr ? std::string(utf8Path) : std::string());
  if (out_needed == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (utf8Path == nullptr) zrfRaise(ZRF_ERR_INVALID_PATH);
  zrfDefragNeedQuery query;
  query.sizeFloor = sizeFloor;
  query.segmentLimit = segmentLimit;
  query.ratioLimit = ratioLimit;
  *out_needed = zrfIsDefragmentNeeded(utf8Path, query) ? 1 : 0;
}

// The result is copied out before the temporary converter is destroyed. ChannelNames has already
// refused null entries by the time it calls this.
std::string Utf8Of(const char* narrow) { return zrfNarrowIn(narrow).get(); }

// Left at the defaults that zrfDefragTuning gives its own members; the two entry points without
// tuning arguments share it.
const zrfDefragTuning kDefaultTuning;

}  // namespace

// The converted strings are named locals because Defragment gets bare pointers into them, which
// must stay valid until it returns. The false tells the request that the caller's paths were not
// UTF-8.
void ZrfFileDefragmentA(const char* path, const char* work_path) {
  const zrfNarrowIn utf8Path(path);
  const zrfNarrowIn utf8Work(work_path);
  Defragment(utf8Path.get(), utf8Work.get(), false, kDefaultTuning);
}

void ZrfFileDefragmentU(const char* path, const char* work_path) {
  Defragment(path, work_path, true, kDefaultTuning);
}

// The four limits replace the default tuning as a whole; zero isn't treated here as a request for
// a default.
void ZrfFileDefragmentExA(const char* path, const char* work_path, uint64_t segment_limit,
                          uint64_t segments_per_piece, uint64_t size_threshold, uint64_t piece_length) {
  const zrfNarrowIn utf8Path(path);
  const zrfNarrowIn utf8Work(work_path);
  Defragment(utf8Path.get(), utf8Work.get(), false,
             Tuning(segment_limit, segments_per_piece, size_threshold, piece_length));
}

void ZrfFileDefragmentExU(const char* path, const char* work_path, uint64_t segment_limit,
                          uint64_t segments_per_piece, uint64_t size_threshold, uint64_t piece_length) {
  Defragment(path, work_path, true, Tuning(segment_limit, segments_per_piece, size_threshold, piece_length));
}

// Takes no file lock, unlike Defragment, which holds the path's lock for its whole run; a caller
// can therefore ask for progress without waiting for that lock. The path goes to the lookup byte
// for byte, with no conversion to UTF-8.
void ZrfFileGetDefragmentProgress(const char* path, double* out_progress) {
  if (path == nullptr || out_progress == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfDefragProgress::Instance().Read(path, out_progress);
}

void ZrfFileSetDefragmentProgressSwitch(uint32_t progress_switch) {
  zrfDefragProgress::Instance().SetSwitch(progress_switch);
}

// Works on an open handle and its buffer, whereas the ZrfIsDefragmentNeeded functions take a path
// and limits.
zrfBool ZrfFileIsFragmented(uint64_t file) {
  zrfFileLockGuard guard(file);
  return zrfIsFragmented(*zrfRegistry().Find(file)) ? 1 : 0;
}

void ZrfIsDefragmentNeededA(const char* path, zrfBool* out_needed, uint64_t size_floor, uint64_t segment_limit,
                            double ratio_limit) {
  const zrfNarrowIn utf8Path(path);
  DefragmentNeeded(utf8Path.get(), out_needed, size_floor, segment_limit, ratio_limit);
}

void ZrfIsDefragmentNeededU(const char* path, zrfBool* out_needed, uint64_t size_floor, uint64_t segment_limit,
                            double ratio_limit) {
  DefragmentNeeded(path, out_needed, size_floor, segment_limit, ratio_limit);
}

void ZrfFileDataDeleteA(const char* path, const char* work_path, const char* group_name,
                        const char* const* channel_names, int32_t channel_count, uint32_t position, uint64_t count,
                        uint32_t keep_empty_objects, uint64_t segment_limit, uint64_t segments_per_piece,
                        uint64_t size_threshold, uint64_t piece_length) {
  const zrfNarrowIn utf8Path(path);
  const zrfNarrowIn utf8Work(work_path);
  const zrfNarrowIn utf8Group(group_name);
  // ChannelNames is an argument, so it runs before the body of DeleteData: a null channel name is
  // reported ahead of a missing group or a bad path.
  DeleteData(utf8Path.get(), utf8Work.get(), false, utf8Group.get(),
             ChannelNames(channel_names, channel_count, Utf8Of), position, count, keep_empty_objects,
             Tuning(segment_limit, segments_per_piece, size_threshold, piece_length));
}

void ZrfFileDataDeleteU(const char* path, const char* work_path, const char* group_name,
                        const char* const* channel_names, int32_t channel_count, uint32_t position, uint64_t count,
                        uint32_t keep_empty_objects, uint64_t segment_limit, uint64_t segments_per_piece,
                        uint64_t size_threshold, uint64_t piece_length) {
  // The names are already UTF-8, so the lambda only copies their bytes; the null check and the
  // order of errors are the same as in the A variant.
  DeleteData(path, work_path, true, group_name,
             ChannelNames(channel_names, channel_count, [](const char* name) { return std::string(name); }),
             position, count, keep_empty_objects,
             Tuning(segment_limit, segments_per_piece, size_threshold, piece_length));
}

// All three texts are converted, the replacement name included, and the converted forms outlive
// the call to Convert.
void ZrfFileFormatConvertA(const char* path, const char* work_path, uint32_t target_version,
                           const char* name_value) {
  const zrfNarrowIn utf8Path(path);
  const zrfNarrowIn utf8Work(work_path);
  const zrfNarrowIn utf8Name(name_value);
  Convert(utf8Path.get(), utf8Work.get(), false, target_version, utf8Name.get());
}

void ZrfFileFormatConvertU(const char* path, const char* work_path, uint32_t target_version,
                           const char* name_value) {
  Convert(path, work_path, true, target_version, name_value);
}

#include "maint/zrfFragmentation.h"

#include <cerrno>
#include <cmath>
#include <memory>

#include "base/zrfThrow.h"
#include "bufread/zrfBufReadEngine.h"
#include "format/zrfIdx.h"
#include "model/zrfObj.h"
#include "model/zrfHandle.h"
#include "io/zrfStorage.h"
#include "maint/zrfLeadInScan.h"

namespace {

// Read flags whose bits have no effect on a plain buffered read: every
// object that passes the handle's filter is taken in and selected.
constexpr uint32_t kTakeEverything = 3;
constexpr uint64_t kDefaultSegmentLimit = 100;
constexpr double kDefaultRatio = 0.5;
const char kIndexSuffix[] = "_index";

// Listed chunks and the chunks of a run of segments each lie apart.
uint64_t IndexWeight(const zrfObj& obj) {
  uint64_t count = 0;
  for (const auto& idx : obj.Indexes()) {
    const bool apart = idx->kind == zrfIdx::kListedChunks || idx->kind == zrfIdx::kSpacedChunks;
    count += apart ? idx->chunkCount : 1;
  }
  return count;
}

std::unique_ptr<zrfFileHandle> OpenForReading(const std::string& path) {
  auto handle = zrfDiskStorage().NewHandle();
  handle->Open(path, zrfStreamMode::kRead);
  return handle;
}

uint64_t SizeOf(zrfFileHandle& handle) {
  errno = 0;
  const uint64_t size = handle.Size();
  // Size() reports failure as all ones, which would otherwise pass for a huge file.
  if (size == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  return size;
}

bool WalkLeadIns(zrfLeadInScan& scan, uint64_t walkedSize, uint64_t indexSize, uint64_t dataSize,
                 double ratio, uint64_t limit) {
  uint64_t seen = 0;
  zrfSegmentSpan segment;
  while (scan.Next(&segment)) {
    ++seen;
    // Tested before both limits, so such a segment decides the answer even where a limit is passed
    // at the same lead-in.
    if (segment.leadIn.Has(TOC_VOREX_RAW_DATA)) return false;
    // Waits for the second lead-in, so a file of one segment does not count as fragmented by
    // ratio. With a limit of 0.5, 600 bytes of index for 1000 of data give 0.6 and end the walk
    // with true.
    if (seen == 2 && indexSize != 0 && dataSize != 0 && double(indexSize) / double(dataSize) > ratio) {
      return true;
    }
    // With a limit of 100 the 101st lead-in gives true.
    if (seen > limit) return true;
    // Unfinished needs its own test: in an index file the scan takes such a segment's end from its
    // metadata length, not from the file's end.
    if (segment.end >= walkedSize || segment.leadIn.Unfinished()) return false;
  }
  return false;
}

}  // namespace

bool zrfIsFragmented(zrfHandle& handle) {
  uint32_t status = 0;
  zrfBufRead(handle, kTakeEverything, &status, false);
  uint64_t most = 0;
  for (uint64_t id = 0; id < handle.view.objects.IdLimit(); ++id) {
    const zrfObj* obj = handle.view.objects.At(id);
    if (obj == nullptr || !obj->selected) continue;
    uint64_t count = IndexWeight(*obj);
    if (obj->twin != nullptr) count += IndexWeight(*obj->twin);
    if (count > most) most = count;
  }
  return most > 1;
}

bool zrfIsDefragmentNeeded(const std::string& path, const zrfDefragNeedQuery& query) {
  if (path.empty() || path == "/") zrfRaise(ZRF_ERR_INVALID_PATH);
  if (!zrfDiskStorage().Exists(path)) zrfRaise(ZRF_ERR_NOT_FOUND);
  const double ratio = std::isnan(query.ratioLimit) || query.ratioLimit < 0.0 || query.ratioLimit > 1.0
                           ? kDefaultRatio
                           : query.ratioLimit;
  const uint64_t limit = query.segmentLimit == 0 ? kDefaultSegmentLimit : query.segmentLimit;

  std::unique_ptr<zrfFileHandle> data = OpenForReading(path);
  // An index file that cannot be read is passed over: the data file says
  // the same, only more slowly.
  std::unique_ptr<zrfFileHandle> index = zrfDiskStorage().NewHandle();
  if (!index->TryOpen(path + kIndexSuffix, zrfStreamMode::kRead)) index.reset();
  const uint64_t dataSize = SizeOf(*data);
  const uint64_t indexSize = index ? SizeOf(*index) : 0;

  bool needed = false;
  if (dataSize > query.sizeFloor) {
    // An empty index file describes nothing; the data file is walked then.
    const bool walkIndex = index && indexSize != 0;
    zrfLeadInScan scan(walkIndex ? *index : *data, walkIndex ? indexSize : dataSize, walkIndex);
    needed = WalkLeadIns(scan, walkIndex ? indexSize : dataSize, indexSize, dataSize, ratio, limit);
  }
  data->Close();
  if (index) index->Close();
  return needed;
}

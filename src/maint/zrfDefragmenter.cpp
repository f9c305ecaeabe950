#include "maint/zrfDefragmenter.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>

#include "base/zrfThrow.h"
#include "registry/zrfVersionProbe.h"
#include "format/zrfIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfObjPath.h"
#include "io/zrfStorage.h"
#include "maint/zrfCompactWriter.h"
#include "maint/zrfDefragProgress.h"
#include "maint/zrfLeadInScan.h"
#include "maint/zrfMaintLoad.h"
#include "maint/zrfOpenCheck.h"
#include "maint/zrfPiecePlanner.h"
#include "maint/zrfPieceRenames.h"
#include "maint/zrfSourceReplace.h"
#include "maint/zrfWorkFile.h"
#include "zarf_constants.h"

namespace {

const char kIndexSuffix[] = "_index";
// Share of the progress that the source takes; a second pass takes the rest.
constexpr double kSourceShare = 0.9;

using zrfCarriedIndexes = std::map<std::string, std::unique_ptr<zrfIdx>>;

class zrfDefragRun {
 public:
  explicit zrfDefragRun(const zrfDefragRequest& request) : request_(request) {}

  void Run();

 private:
  std::function<void(double)> Progress() const;
  zrfCompactOutput Output(const std::string& path, zrfCompactMode mode, const zrfFile& loaded) const;
  void Whole(bool inMemory);
  void Piecewise(zrfFileHandle& source, zrfLeadInScan& scan, uint64_t size);
  // Records the index that every channel's latest entry in a piece stated,
  // for the pieces after it. A channel without an index in this piece keeps
  // what an earlier piece recorded; renames move what was recorded.
  void Carry(const zrfFile& piece);

  const zrfDefragRequest& request_;
  uint32_t version_ = 0;
  uint32_t baseFlags_ = 0;
  bool indexExists_ = false;
  zrfCarriedIndexes carried_;
};

// An empty function while the switch is off, so the load then gets no callback. The switch is
// looked at once per load; the path is copied into the callback, which therefore does not depend
// on this run.
std::function<void(double)> zrfDefragRun::Progress() const {
  if (!zrfDefragProgress::Instance().IsOn()) return nullptr;
  const std::string path = request_.path;
  return [path](double delta) { zrfDefragProgress::Instance().Add(path, delta); };
}

zrfCompactOutput zrfDefragRun::Output(const std::string& path, zrfCompactMode mode, const zrfFile& loaded) const {
  zrfCompactOutput output;
  output.path = path;
  output.mode = mode;
  output.version = version_;
  output.bigEndian = !loaded.format.littleEndian;
  return output;
}

void zrfDefragRun::Run() {
  // Held until the rewrite is in the file's place: no writer may start on
  // the file it replaces.
  zrfAdvisoryLock claim;
  zrfClaimForRewrite(request_.path, claim);
  version_ = zrfProbeFileVersion(request_.path);
  zrfDefragProgress::Instance().Begin(request_.path);

  auto source = zrfDiskStorage().NewHandle();
  errno = 0;
  source->Open(request_.path, zrfStreamMode::kRead);
  const uint64_t size = source->Size();
  if (size == UINT64_MAX) zrfRaiseErrno(ZRF_ERR_FILE_ACCESS);
  indexExists_ = zrfDiskStorage().Exists(request_.path + kIndexSuffix);
  baseFlags_ = zrfMaintBaseFlags(indexExists_, request_.utf8);

  const zrfDefragTuning& tuning = request_.tuning;
  // Planning the pieces walks again what the count walked.
  zrfLeadInScan scan(*source, size);
  scan.Remember();
  bool piecewise = false;
  if (size >= tuning.sizeThreshold) {
    piecewise = zrfCountSegments(scan, 0, size, tuning.segmentLimit) >= tuning.segmentLimit;
  }
  if (piecewise) {
    Piecewise(*source, scan, size);
  } else {
    source->Close();
    Whole(size < tuning.sizeThreshold);
  }
  zrfRebuildIndexFile(request_.path, request_.utf8);
  zrfDefragProgress::Instance().Finish(request_.path);
}

void zrfDefragRun::Whole(bool inMemory) {
  zrfInMemoryParam memory;
  memory.loadFromDisk = 1;
  memory.source = request_.path.c_str();

  zrfMaintLoadRequest load;
  load.path = request_.path;
  load.flags = baseFlags_ | (inMemory ? ZRF_OPEN_FLAG_IN_MEMORY : 0);
  load.useIndex = !inMemory && zrfHasUsableIndex(request_.path);
  load.storage = inMemory ? &memory : nullptr;
  load.progress = Progress();
  // The load brings the progress to about 0.9; Finish supplies the rest once the index file is
  // written.
  load.weight = kSourceShare;

  zrfWorkFile work(request_.workPath);
  std::unique_ptr<zrfFile> loaded = zrfMaintLoad(load);
  zrfWriteCompact(*loaded, request_.deletion, Output(work.Path(), zrfCompactMode::kSinglePiece, *loaded));
  zrfMaintClose(loaded);
  zrfReplaceSource(request_.path, work.Path(), !request_.utf8);
  // Released only after the replacement succeeded; until then an exception leaves the copy with
  // its owner, which removes it.
  work.Release();
}

void zrfDefragRun::Carry(const zrfFile& piece) {
  // What earlier pieces carried moves with the objects the piece renamed.
  if (!piece.indexUse.appliedRenames.empty()) {
    zrfCarriedIndexes moved;
    for (auto& entry : carried_) {
      moved[zrfPathAfterRenames(entry.first, piece.indexUse.appliedRenames)] = std::move(entry.second);
    }
    carried_ = std::move(moved);
  }
  // The indexes the piece's metadata stated, as a whole load resolves "same
  // as previous" against them.
  for (const auto& stated : piece.piece.statedIndexes) {
    if (zrfObjLevel(stated.first) != ZRF_OBJ_LEVEL_CHANNEL || !stated.second) continue;
    carried_[stated.first] = stated.second->Clone();
  }
}

void zrfDefragRun::Piecewise(zrfFileHandle& source, zrfLeadInScan& scan, uint64_t size) {
  zrfWorkFile work(request_.workPath);
  uint64_t position = 0;
  uint64_t pieces = 0;
  zrfPieceRenames renames;
  while (position < size) {
    const zrfPiece piece = zrfPlanPiece(scan, size, position, request_.tuning);
    zrfInMemoryParam window;
    window.loadFromDisk = piece.inMemory ? 1 : 0;
    window.source = request_.path.c_str();
    window.windowStart = piece.start;
    window.windowLength = piece.length;

    zrfMaintLoadRequest load;
    load.path = request_.path;
    load.flags = baseFlags_ | ZRF_OPEN_FLAG_PARTIAL | ZRF_OPEN_FLAG_NO_INDEX_CREATE |
                 (piece.inMemory ? ZRF_OPEN_FLAG_IN_MEMORY : 0);
    load.storage = &window;
    load.carried = &carried_;
    load.progress = Progress();
    load.weight = double(piece.length) / double(size) * kSourceShare;

    std::unique_ptr<zrfFile> loaded = zrfMaintLoad(load);
    const uint64_t consumed = loaded->io.runningDataSize;
    // A piece always holds a whole segment; one that holds none is a
    // segment cut off by the end of the file.
    if (consumed == 0) zrfRaise(ZRF_ERR_READ_FAILED);
    const bool first = pieces == 0;
    const bool last = consumed >= size - position;
    if (!last) Carry(*loaded);
    const zrfCompactMode mode = first && last ? zrfCompactMode::kSinglePiece
                                : first       ? zrfCompactMode::kFirstPiece
                                : last        ? zrfCompactMode::kLastPiece
                                              : zrfCompactMode::kMiddlePiece;
    const zrfCompactOutput output = Output(work.Path(), mode, *loaded);
    // Nothing precedes the first piece, whose writer starts the work file.
    renames.BeforePiece(*loaded, output);
    zrfWriteCompact(*loaded, nullptr, output);
    zrfMaintClose(loaded);
    position += std::min(consumed, size - position);
    ++pieces;
  }
  source.Close();

  if (pieces == 1 && request_.deletion == nullptr) {
    zrfReplaceSource(request_.path, work.Path(), !request_.utf8);
    work.Release();
    return;
  }

  // The pieces follow each other as segments; a second pass makes them one.
  zrfMaintLoadRequest load;
  load.path = work.Path();
  load.flags = baseFlags_ | ZRF_OPEN_FLAG_NO_INDEX_CREATE;
  load.progress = Progress();
  load.weight = 1.0 - kSourceShare;
  std::unique_ptr<zrfFile> loaded = zrfMaintLoad(load);
  zrfWorkFile compact(request_.path);
  zrfWriteCompact(*loaded, request_.deletion, Output(compact.Path(), zrfCompactMode::kSinglePiece, *loaded));
  zrfMaintClose(loaded);
  // Beside the file: the rename stays on its file system.
  zrfReplaceSource(request_.path, compact.Path(), false);
  compact.Release();
}

}  // namespace

void zrfDefragment(const zrfDefragRequest& request) { zrfDefragRun(request).Run(); }

#include "maint/zrfCompactWriter.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "base/zrfThrow.h"
#include "base/zrfCheckedMath.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfIdx.h"
#include "format/zrfLeadIn.h"
#include "format/zrfMetadataEncoder.h"
#include "format/zrfVorexIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "io/zrfStorage.h"
#include "maint/zrfCompactPlan.h"
#include "maint/zrfDataDeletion.h"
#include "maint/zrfStringRun.h"
#include "maint/zrfValueRunCopy.h"

namespace {

constexpr double kWriteShare = 0.9;
const char kFilePath[] = "/";

// The data type every index of a channel agrees on.
zrfDataType CheckedTypeOf(const zrfObj& obj) {
  const auto& indexes = obj.Indexes();
  for (const auto& entry : indexes) {
    const zrfIdx& idx = *entry;
    zrfCheckType(idx.dataType, true);
    zrfRaiseIfMultiDim(idx.dimension);
    if (idx.dataType == zrfTypeVorexRaw) zrfRaise(ZRF_ERR_VOREX_REWRITE);
    // Device indexes place their values by rules a standard index cannot
    // state; copying them as plain values would change what they mean.
    if (dynamic_cast<const zrfVorexIdx*>(&idx) != nullptr) zrfRaise(ZRF_ERR_UNCOPYABLE_INDEX);
    if (idx.dataType != indexes.front()->dataType) zrfRaise(ZRF_ERR_TYPE_MISMATCH);
  }
  return indexes.front()->dataType;
}

void CheckRewritable(const zrfFile& file) {
  if (!file.skippedSubObjects.empty()) zrfRaise(ZRF_ERR_HAS_SKIPPED);
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    const zrfObj* obj = file.model.At(id);
    if (obj != nullptr && !obj->Indexes().empty()) CheckedTypeOf(*obj);
  }
}

// An item with what its block needs: the new index and, for strings, the
// run that supplies the block.
struct zrfBlock {
  const zrfCompactItem* item;
  std::unique_ptr<zrfIdx> idx;
  std::unique_ptr<zrfStringRun> strings;
};

// The output file and the progress of writing it.
class zrfCompactSink {
 public:
  zrfCompactSink(zrfFile& source, const zrfCompactOutput& output, uint64_t segmentSize)
      : source_(source), segmentSize_(segmentSize) {
    handle_ = zrfDiskStorage().NewHandle();
    const bool append = output.mode == zrfCompactMode::kMiddlePiece || output.mode == zrfCompactMode::kLastPiece;
    handle_->Open(output.path, append ? zrfStreamMode::kAppend : zrfStreamMode::kCreate);
    // "a+" opens for update at the start; a piece follows the ones before.
    if (append) handle_->Seek(0, SEEK_END);
  }

  void Write(const void* data, uint64_t size) {
    if (size == 0) return;
    handle_->Write(data, size);
    if (source_.piece.addProgress && segmentSize_ != 0) {
      source_.piece.addProgress(double(size) / double(segmentSize_) * kWriteShare * source_.piece.progressWeight);
    }
  }

  void Close() { handle_->Close(); }

 private:
  zrfFile& source_;
  uint64_t segmentSize_;
  std::unique_ptr<zrfFileHandle> handle_;
};

void WriteValues(zrfFile& file, const zrfBlock& block, bool bigEndian, zrfCompactSink& sink) {
  zrfValueRunFormat format;
  format.type = block.idx->dataType;
  format.width = block.idx->elementSize;
  format.swap = bigEndian == file.format.littleEndian;
  zrfCopyValueRun(file, *block.item->obj, block.item->first, block.item->count, format,
                  [&sink](const void* data, uint64_t size) { sink.Write(data, size); });
}

}  // namespace

void zrfWriteCompact(zrfFile& file, const zrfDeleteRequest* deletion, const zrfCompactOutput& output) {
  CheckRewritable(file);
  const zrfCompactPlan plan = deletion != nullptr ? zrfPlanDeletion(file, *deletion) : zrfFullPlan(file);

  // Every block's size must be known before the lead-in can be written.
  std::vector<zrfBlock> blocks;
  zrfMetadataEncoder metadata(output.bigEndian);
  uint64_t rawSize = 0;
  for (const zrfCompactItem& item : plan.items) {
    zrfBlock block{&item, nullptr, nullptr};
    if (item.hasData) {
      block.idx = std::make_unique<zrfIdx>(CheckedTypeOf(*item.obj), item.count);
      if (block.idx->IsString()) {
        block.strings = std::make_unique<zrfStringRun>(file, *item.obj, item.first, item.count);
        block.idx->bytesPerChunk = zrfCheckedAdd(zrfCheckedMul(item.count, 4), block.strings->CharBytes());
      }
      // One chunk: the segment holds each channel's values once.
      block.idx->chunkCount = 1;
      rawSize = zrfCheckedAdd(rawSize, block.idx->BytesPerChunk());
    }
    std::vector<zrfByteSpan> props;
    for (uint64_t p = 0; p < item.obj->PropCount(); ++p) {
      zrfPropAbs& prop = item.obj->PropAt(p);
      // A loaded property holds no encoded record yet, so the record is
      // made in the output's byte order.
      prop.Serialize(output.bigEndian);
      props.push_back({prop.SerializedData(), static_cast<size_t>(prop.SerializedSize())});
    }
    metadata.AddObject(item.obj->Path(), block.idx.get(), nullptr, props);
    blocks.push_back(std::move(block));
  }
  // A file keeps at least its file object, so that it can be opened again.
  if (metadata.ObjectCount() == 0) metadata.AddObject(kFilePath, nullptr, nullptr, {});
  const std::vector<uint8_t> meta = metadata.Finish();

  const uint64_t segmentSize = zrfCheckedAdd(zrfCheckedAdd(LEAD_IN_SIZE, meta.size()), rawSize);
  const uint32_t toc = TOC_HAS_METADATA | TOC_NEW_OBJECT_LIST | TOC_HAS_RAW_DATA |
                       (output.bigEndian ? TOC_BIG_ENDIAN : 0);
  uint8_t leadIn[LEAD_IN_SIZE];
  zrfEncodeLeadIn(leadIn, toc, output.version, segmentSize, meta.size());

  zrfCompactSink sink(file, output, segmentSize);
  sink.Write(leadIn, sizeof leadIn);
  sink.Write(meta.data(), meta.size());
  for (const zrfBlock& block : blocks) {
    if (!block.idx) continue;
    if (block.strings) {
      const zrfByteSink out = [&sink](const void* data, uint64_t size) { sink.Write(data, size); };
      block.strings->WriteOffsets(out, output.bigEndian);
      block.strings->WriteChars(out);
    } else {
      WriteValues(file, block, output.bigEndian, sink);
    }
  }
  sink.Close();
}

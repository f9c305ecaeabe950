#include "maint/zrfPieceRenames.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfLeadIn.h"
#include "format/zrfMetadataEncoder.h"
#include "format/zrfRenameRule.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"
#include "format/zrfObjPath.h"
#include "model/zrfPropString.h"
#include "io/zrfStorage.h"
#include "zarf_constants.h"

namespace {


void AppendSegment(const zrfCompactOutput& output, const std::vector<uint8_t>& metadata) {
  uint8_t leadIn[LEAD_IN_SIZE];
  zrfEncodeLeadIn(leadIn, TOC_HAS_METADATA | (output.bigEndian ? TOC_BIG_ENDIAN : 0), output.version,
                  LEAD_IN_SIZE + metadata.size(), metadata.size());
  std::unique_ptr<zrfFileHandle> handle = zrfDiskStorage().NewHandle();
  handle->Open(output.path, zrfStreamMode::kAppend);
  handle->Seek(0, SEEK_END);
  handle->Write(leadIn, sizeof leadIn);
  handle->Write(metadata.data(), metadata.size());
  handle->Close();
}

}  // namespace

std::string zrfPathAfterRenames(std::string path, const std::vector<zrfRename>& renames) {
  // Each rename sees the path that the one before it produced. With a to b and then b to c, a ends
  // as c; in the reverse order it would stop at b.
  for (const zrfRename& rename : renames) {
    if (std::optional<std::string> moved = zrfApplyRename(rename, path)) path = std::move(*moved);
  }
  return path;
}

void zrfPieceRenames::BeforePiece(const zrfFile& piece, const zrfCompactOutput& output) {
  const std::vector<zrfRename>& renames = piece.indexUse.appliedRenames;
  if (!renames.empty()) {
    zrfMetadataEncoder metadata(output.bigEndian);
    std::vector<std::unique_ptr<zrfPropString>> props;
    for (std::string& path : written_) {
      const std::string moved = zrfPathAfterRenames(path, renames);
      if (moved == path) continue;
      // An entry under the old path whose rename properties name the new
      // group and channel; channels move before groups, so a channel of a
      // renamed group says its new group itself.
      const int level = zrfObjLevel(path);
      std::vector<zrfByteSpan> spans;
      const auto add = [&](const char* name, const std::string& value) {
        props.push_back(std::make_unique<zrfPropString>(name, value));
        props.back()->Serialize(output.bigEndian);
        spans.push_back({props.back()->SerializedData(), static_cast<size_t>(props.back()->SerializedSize())});
      };
      if (level == ZRF_OBJ_LEVEL_GROUP || zrfGroupNameOf(moved) != zrfGroupNameOf(path)) {
        add("KX_UpdateGroupName", zrfGroupNameOf(moved));
      }
      if (level == ZRF_OBJ_LEVEL_CHANNEL && zrfChannelNameOf(moved) != zrfChannelNameOf(path)) {
        add("KX_UpdateChannelName", zrfChannelNameOf(moved));
      }
      metadata.AddObject(path, nullptr, nullptr, spans);
      path = moved;
    }
    if (metadata.ObjectCount() != 0) AppendSegment(output, metadata.Finish());
  }
  for (uint64_t id = 0; id < piece.model.IdLimit(); ++id) {
    const zrfObj* obj = piece.model.At(id);
    if (obj != nullptr && std::find(written_.begin(), written_.end(), obj->Path()) == written_.end()) {
      written_.push_back(obj->Path());
    }
  }
}

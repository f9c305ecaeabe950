/*
 * Converts a closed file by loading it, rewriting its objects in memory for the target version,
 * writing them to a work file and putting that in the source's place. The source is claimed before
 * it is probed or loaded, and the index is rebuilt last, from the new file.
 */
#include "maint/zrfFormatConversion.h"

#include <memory>

#include "base/zrfThrow.h"
#include "registry/zrfVersionProbe.h"
#include "model/zrfFile.h"
#include "maint/zrfCompactWriter.h"
#include "maint/zrfFormatRewrite.h"
#include "maint/zrfMaintLoad.h"
#include "maint/zrfOpenCheck.h"
#include "maint/zrfSourceReplace.h"
#include "maint/zrfWorkFile.h"
#include "zarf_constants.h"

void zrfConvertFormat(const zrfConvertRequest& request) {
  zrfAdvisoryLock claim;
  zrfClaimForRewrite(request.path, claim);
  if (zrfProbeFileVersion(request.path) == request.targetVersion) return;
  const uint32_t target = request.targetVersion;
  if (target != ZRF_FORMAT_VERSION_4712 && target != ZRF_FORMAT_VERSION_4713) zrfRaise(ZRF_ERR_VERSION_TOO_NEW);

  zrfMaintLoadRequest load;
  load.path = request.path;
  load.useIndex = zrfHasUsableIndex(request.path);
  load.flags = zrfMaintBaseFlags(load.useIndex, request.utf8);
  load.numberClashes = true;

  zrfWorkFile work(request.workPath);
  std::unique_ptr<zrfFile> loaded = zrfMaintLoad(load);
  zrfRewriteForVersion(*loaded, target, request.nameReplacement, request.path);
  zrfCompactOutput output;
  output.path = work.Path();
  output.version = target;
  output.bigEndian = target == ZRF_FORMAT_VERSION_4713 && !loaded->format.littleEndian;
  zrfWriteCompact(*loaded, nullptr, output);
  // Closed before the swap, so that a failed close raises while the original is still in place.
  zrfMaintClose(loaded);
  zrfReplaceSource(request.path, work.Path(), !request.utf8);
  work.Release();
  zrfRebuildIndexFile(request.path, request.utf8);
}

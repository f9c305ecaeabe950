#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/zrfFilter.h"
#include "model/zrfIterAbs.h"
#include "model/zrfObjLookUp.h"

class zrfFile;

// The raw data layout that ZrfObjSetIdx declared for a handle's indexes.
enum class zrfIndexLayout : uint32_t { NotSet, Interleaved, Contiguous };

// The state of one handle: its write-side view of the file's objects, what
// it has set but not yet written, and how it was opened.
class zrfHandle {
 public:
  explicit zrfHandle(zrfFile* f) : file(f) {}
  virtual ~zrfHandle() = default;
  zrfHandle(const zrfHandle&) = delete;
  zrfHandle& operator=(const zrfHandle&) = delete;

  zrfFile* file;

  // ---- How the handle was opened.
  bool advanced = false;          // opened with 0x200: the file's advanced handle
  bool readOnly = false;  // opened with ZRF_OPEN_MODE_READ_ONLY

  // How often this handle holds file locks B and C through ZrfFileLock; a
  // close releases what is still held.
  uint32_t lockBCount = 0;
  uint32_t lockCCount = 0;

  // The library-wide API flags as they were when the entry point looked this
  // handle up: the registry copies them in on every lookup, so that the
  // layers below read them here and never ask the registry. Atomic: a lookup
  // may run while another thread works on the handle.
  std::atomic<uint32_t> apiFlags{0};
  bool HasApiFlag(uint32_t flag) const { return (apiFlags.load(std::memory_order_relaxed) & flag) != 0; }

  // ---- Segment writer.
  // The write-side view: objects created or taken up through this handle.
  zrfObjLookUp objects;
  // Table of contents bits for the next segment.
  uint32_t pendingToc = 0;
  // Set once anything was changed through this handle; a flush does nothing
  // while it is clear.
  bool writeMode = false;
  // Reused segment assembly buffer: lead-in, metadata, padding, raw data.
  std::vector<uint8_t> segmentBuffer;
  // A whole segment's interleaved raw data handed over by ZrfSgmtRawSet:
  // either the caller's block (kept alive by the caller until the next
  // flush) or an owned copy.
  const uint8_t* interleavedBlock = nullptr;
  uint64_t interleavedLength = 0;
  std::vector<uint8_t> ownedInterleavedBlock;
  // The layout declared with ZrfObjSetIdx.
  zrfIndexLayout indexLayoutMode = zrfIndexLayout::NotSet;
  // Set for the duration of a flush that must write every channel.
  bool force = false;
  // Set once this handle wrote to the file; extendable storage starts a new
  // segment for a handle's first write.
  bool hasWritten = false;
  // Set when another handle wrote a segment to the file; cleared by this
  // handle's own flush.
  bool outdated = false;
  // Set on every handle of the file when a group is renamed, so that group
  // iterators rebuild their lists.
  bool renameMark = false;

  // ---- Buffered reading.
  // Which of the file's objects buffered reads take in; empty: all.
  zrfFilter filter;
  // The group iterator: the active one, or the one parked by a
  // deactivation for the next activation; at most one of the two is set.
  std::unique_ptr<zrfIterAbs> iterator;
  std::unique_ptr<zrfIterAbs> parkedIterator;
  // A value kept for the caller (ZrfFileBufErrorSet / ZrfFileBufErrorGet).
  uint32_t errorSlot = 0;
  // A buffered read took in a channel of acquisition-device raw data.
  bool holdsVorexData = false;

  // ---- Direct reads and writes (advanced interface).
  // Where the next direct read starts. Still 0 when this handle writes a
  // segment, it moves to that segment's raw data.
  uint64_t advReadPos = 0;
  // Where the next direct write goes while advWritePosSet; otherwise direct
  // writes append at the end of the data file. Every segment this handle
  // writes clears advWritePosSet again.
  uint64_t advWritePos = 0;
  bool advWritePosSet = false;
  // 1 while raw data written directly continues the last segment this
  // handle wrote (a segment for device raw data, or any segment of
  // extendable storage), so that its channels' chunk counts follow; 0 once
  // the write position is set explicitly or another handle starts a
  // segment.
  uint32_t rawFollowUp = 0;
  // Bytes of one chunk of that segment's raw data.
  uint64_t rawChunkSize = 0;
};

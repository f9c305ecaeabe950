#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/zrfBaseObj.h"
#include "format/zrfCursor.h"
#include "format/zrfDataType.h"
#include "model/zrfPropAbs.h"
#include "model/zrfBuiltScalers.h"

class zrfFile;
class zrfIdx;
class zrfHandle;

// Where a write-side object stands with an index declared by ZrfObjSetIdx.
enum class zrfDeclaredIdx : uint8_t { None, Declared, Dropped };

// The write side's buffers of one object, apart from it so that objects
// that never take values carry one pointer instead.
struct zrfPendingData {
  // Write side: raw data values given since the last segment, as given
  // (of a string channel only the end offsets, in the file's byte order);
  // their count is the values per chunk of the last index.
  std::vector<uint8_t> raw;
  // Write side, string channel: the characters of the pending strings,
  // which follow the offsets in the segment. Kept apart so that appending
  // a string adds to the end of both.
  std::vector<uint8_t> text;
  // File model: the emptied pending buffer of the last segment written, lent
  // to the next write-side object of the path, so steady flushes do not
  // allocate and fault in a fresh buffer each time.
  std::vector<uint8_t> spare;
};

// One object of a file (the file itself, a group or a channel), named by its
// path: its ordered properties and, for a channel, its raw data indexes.
//
// The same class serves both object tables: the file model (no twin) and a
// handle's write-side view, whose objects link to the file model's object
// of the same path (the twin) and hold what the handle has not yet written.
class zrfObj : public zrfBaseObj {
 public:
  static constexpr uint64_t npos = 0xFFFFFFFFFFFFFFFFull;

  explicit zrfObj(std::string path, zrfFile* file = nullptr, zrfHandle* handle = nullptr);
  ~zrfObj() override;

  // Copies path, links, level, twin, chain counters, in-file and scaled
  // flags, and clones of the properties and indexes; not the change flags.
  std::unique_ptr<zrfObj> Clone() const { return std::unique_ptr<zrfObj>(DoClone()); }

  const std::string& Path() const { return name_; }
  // Only for renames: the table that holds the object keys it by path.
  void SetPath(std::string path) { name_ = std::move(path); }

  // 0 file, 1 group, 2 channel: the "name" property's value for the file
  // object (empty without one), else the group or channel name of the path.
  std::string ObjName() const;

  // ---- Properties, by position in the ordered list.
  uint64_t PropCount() const { return props_.size(); }
  // The position of the property of that name, or npos.
  uint64_t FindProp(std::string_view name) const;
  // Fails with ZRF_ERR_INVALID_PROPERTY for a position beyond the list.
  zrfPropAbs& PropAt(uint64_t pos) const;

  // Sets a property from a value in memory form (strings zero-terminated):
  // a property of another type is replaced at its position, one of the
  // same type is updated in place, a new one is appended. Maintains the
  // metadata-unchanged and differs-from-file flags.
  void SetProp(const std::string& name, zrfDataType type, zrfCursor& value);

  // Stores a property as a segment states it: it replaces the property of
  // the same name at that position, or is appended.
  void PutProp(std::unique_ptr<zrfPropAbs> prop);

  // Puts `prop` in the place of the property at `pos`, whatever their
  // names: a renamed property keeps its position. The caller makes sure
  // that no other property has the new name. ZRF_ERR_INVALID_PROPERTY when absent.
  void ReplacePropAt(uint64_t pos, std::unique_ptr<zrfPropAbs> prop);

  // Deletes a property; the later ones move down by one. ZRF_ERR_INVALID_PROPERTY when absent.
  void RemoveProp(uint64_t pos);

  // ---- Raw data indexes, in segment order; the last is the current one.
  std::vector<std::unique_ptr<zrfIdx>>& Indexes() { return indexes_; }
  const std::vector<std::unique_ptr<zrfIdx>>& Indexes() const { return indexes_; }
  zrfIdx* LastIdx() const { return indexes_.empty() ? nullptr : indexes_.back().get(); }

  // ---- Links and state. Plain fields: they carry no invariant of their own.

  // Write side: the file model's object of the same path. File model: null.
  zrfObj* twin = nullptr;
  // File model: the write-side id of its twin, npos when none.
  uint64_t writerLink = npos;
  zrfFile* file;
  // Write side: the handle whose view holds the object.
  zrfHandle* handle;

  // Set when the object was created through the interface.
  bool created = false;
  // Set once the object has appeared in a segment (loaded or written).
  bool inFile = false;
  // Cleared whenever a property is added, replaced or changed, or the
  // object is renamed.
  bool metaUnchanged = false;
  // Nonzero while a rename of the object is pending.
  uint32_t pathUpdate = 0;
  // -1 until known, then 0 file, 1 group, 2 channel.
  int32_t level = -1;
  // Set once a property of this write-side object is absent from its twin
  // or differs from the twin's property of the same name.
  uint32_t differsFromFile = 0;
  // Kept equal along the chain object -> twin -> twin's twin by the writer.
  uint64_t chainCounter = 0;
  uint32_t chainCounter32 = 0;
  // "KX_Scaling_Status" was read or set as "scaled"; setting it to
  // "unscaled" clears it.
  bool scaled = false;
  // Write side: picked by a buffered read or created through the interface;
  // the buffered listing walks these. Cleared by the buffer reset.
  bool selected = false;
  // The scaler tree built from the object's scaling information on the
  // first type query that found some; released with the object.
  zrfBuiltScalers builtScalers;
  // Write side: the raw data given since the last segment (and, in the
  // file model, the spare buffer); read through these, empty while none.
  const std::vector<uint8_t>& PendingRaw() const { return pending_ ? pending_->raw : NoBytes(); }
  const std::vector<uint8_t>& PendingText() const { return pending_ ? pending_->text : NoBytes(); }
  // Null until something was appended or a spare buffer kept.
  const zrfPendingData* PendingIfAny() const { return pending_.get(); }
  // For changes: made on first use.
  zrfPendingData& Pending();

  // ---- Segment writer.
  static constexpr uint32_t kGroupRenamed = 1;
  static constexpr uint32_t kChannelRenamed = 2;
  // Write side: which names of the path changed since the last segment.
  uint32_t renameFlags = 0;
  // File model: whether the object took part in the last segment written
  // and had raw data in it (lastPlace below says where).
  bool writtenInLastSegment = false;
  bool lastHadRawData = false;
  // Write side: whether ZrfObjSetIdx declared the index, and whether the
  // declaration was dropped again.
  zrfDeclaredIdx declaredIdxState = zrfDeclaredIdx::None;
  // File model: the minimum buffer size set on the object, npos for none
  // (channels then take their group's, groups the file object's).
  uint64_t minBufSize = npos;
  // File model: its place in the writing handle's table in that segment.
  uint64_t lastPlace = npos;

 protected:
  zrfObj* DoClone() const override;

 private:
  zrfObj(const zrfObj& other);

  // Builds the name index once the list is long enough to need one and
  // drops it below that; call after every change of the list.
  void RebuildNameIndex();
  // Adds the property just appended to the index, or builds the index when
  // the list has just grown past kIndexedPropCount.
  void IndexAppendedProp();
  // Keeps the scaled flag in step with a "KX_Scaling_Status" just stored.
  void NoteScalingStatus(const zrfPropAbs& prop);

  // Up to this many properties a look-up compares names along the list,
  // which costs less than a map node per property in every object.
  static constexpr size_t kIndexedPropCount = 16;

  std::vector<std::unique_ptr<zrfPropAbs>> props_;
  // Name -> position (first of equal names), kept in step with props_
  // while the list is longer than kIndexedPropCount; null otherwise.
  std::unique_ptr<std::map<std::string, uint64_t, std::less<>>> nameIndex_;
  std::vector<std::unique_ptr<zrfIdx>> indexes_;
  // Only objects that take values have one.
  std::unique_ptr<zrfPendingData> pending_;

  static const std::vector<uint8_t>& NoBytes();
};

// The object's level (ZRF_OBJ_LEVEL_...): the one it stores, else, while it
// stores none (-1), the level of its path.
int zrfLevelOf(const zrfObj& obj);

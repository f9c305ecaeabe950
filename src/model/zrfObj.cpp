/*
 * Keeps an object's ordered property list together with the state derived from it: the optional
 * name index, the scaled flag and the two change flags. SetProp and PutProp find a position by
 * name and then append or overwrite there, while ReplacePropAt and RemoveProp are given the
 * position. A look-up uses the name index when there is one and scans the list otherwise, so each
 * change of the list must leave the index matching it.
 */
#include "model/zrfObj.h"

#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "format/zrfObjPath.h"
#include "model/zrfObjLookUp.h"
#include "model/zrfPropFactory.h"
#include "model/zrfPropString.h"

// Out of line so that the vtables of the object's base and of the object
// table live in one object file.
zrfBaseObj::~zrfBaseObj() = default;
zrfObjLookUp::~zrfObjLookUp() = default;

zrfObj::zrfObj(std::string path, zrfFile* f, zrfHandle* s)
    : zrfBaseObj(std::move(path)), file(f), handle(s) {}

zrfObj::~zrfObj() = default;

// The clone points to the same twin, file and handle as the original. Pending buffers, writerLink,
// built scalers and change flags start at their defaults, so it carries no pending values.
zrfObj::zrfObj(const zrfObj& other)
    : zrfBaseObj(other),
      twin(other.twin),
      file(other.file),
      handle(other.handle),
      inFile(other.inFile),
      level(other.level),
      chainCounter(other.chainCounter),
      chainCounter32(other.chainCounter32),
      scaled(other.scaled) {
  props_.reserve(other.props_.size());
  for (const auto& p : other.props_) props_.push_back(p->Clone());
  indexes_.reserve(other.indexes_.size());
  for (const auto& i : other.indexes_) indexes_.push_back(i->Clone());
  RebuildNameIndex();
}

zrfPendingData& zrfObj::Pending() {
  if (!pending_) pending_ = std::make_unique<zrfPendingData>();
  return *pending_;
}

// One shared empty vector lets the pending getters return a reference without allocating buffers.
const std::vector<uint8_t>& zrfObj::NoBytes() {
  static const std::vector<uint8_t> none;
  return none;
}

zrfObj* zrfObj::DoClone() const { return new zrfObj(*this); }

void zrfObj::RebuildNameIndex() {
  // With 16 properties there is no index; the 17th builds it, and going back from 17 to 16 drops
  // it.
  if (props_.size() <= kIndexedPropCount) {
    nameIndex_.reset();
    return;
  }
  if (!nameIndex_) nameIndex_ = std::make_unique<std::map<std::string, uint64_t, std::less<>>>();
  nameIndex_->clear();
  // emplace keeps the first position of equal names, the same one that the scan in FindProp
  // returns.
  for (uint64_t i = 0; i < props_.size(); ++i) nameIndex_->emplace(props_[i]->GetName(), i);
}

void zrfObj::IndexAppendedProp() {
  if (!nameIndex_) {
    RebuildNameIndex();
    return;
  }
  // Appending moves no earlier property, so one new entry is enough.
  nameIndex_->emplace(props_.back()->GetName(), props_.size() - 1);
}

void zrfObj::NoteScalingStatus(const zrfPropAbs& prop) {
  if (prop.GetName() != "KX_Scaling_Status") return;
  const auto* status = dynamic_cast<const zrfPropString*>(&prop);
  if (status == nullptr) return;
  // Any other text leaves the flag as it is.
  if (status->Value() == "scaled") scaled = true;
  if (status->Value() == "unscaled") scaled = false;
}

std::string zrfObj::ObjName() const {
  switch (level) {
    case 0: {
      const uint64_t pos = FindProp("name");
      if (pos == npos) return {};
      // A "name" of another type (possible in 4712 files) names nothing.
      const auto* s = dynamic_cast<const zrfPropString*>(props_[pos].get());
      return s ? s->Value() : std::string();
    }
    case 1: return zrfGroupNameOf(Path());
    case 2: return zrfChannelNameOf(Path());
    default: return {};
  }
}

uint64_t zrfObj::FindProp(std::string_view name) const {
  if (nameIndex_) {
    const auto it = nameIndex_->find(name);
    return it == nameIndex_->end() ? npos : it->second;
  }
  for (uint64_t i = 0; i < props_.size(); ++i) {
    if (props_[i]->GetName() == name) return i;
  }
  return npos;
}

zrfPropAbs& zrfObj::PropAt(uint64_t pos) const {
  if (pos >= props_.size()) zrfRaise(ZRF_ERR_INVALID_PROPERTY);
  return *props_[pos];
}

void zrfObj::SetProp(const std::string& name, zrfDataType type, zrfCursor& value) {
  uint64_t pos = FindProp(name);
  if (pos == npos) {
    // Created before the list grows, so a failed read leaves it as it was.
    auto prop = zrfCreateProp(name, type, value);
    props_.push_back(std::move(prop));
    pos = props_.size() - 1;
    IndexAppendedProp();
    metaUnchanged = false;
  } else if (props_[pos]->GetType() != type) {
    // Same position, so the property keeps its id.
    props_[pos] = zrfCreateProp(name, type, value);
    metaUnchanged = false;
  } else if (!props_[pos]->UpdateValue(value, false, false)) {
    // UpdateValue returns the saved flag, so this is reached for a changed value and also for an
    // equal one that was never saved.
    metaUnchanged = false;
  }

  NoteScalingStatus(*props_[pos]);

  // Once set, the flag stays: later calls skip the comparison, even if the value returns to the
  // twin's.
  if (twin && !differsFromFile) {
    const uint64_t theirs = twin->FindProp(name);
    if (theirs == npos || !props_[pos]->IsEqual(*twin->props_[theirs])) differsFromFile = 1;
  }
}

void zrfObj::PutProp(std::unique_ptr<zrfPropAbs> prop) {
  // Must come before the moves below, which leave prop null.
  NoteScalingStatus(*prop);
  const uint64_t pos = FindProp(prop->GetName());
  if (pos == npos) {
    props_.push_back(std::move(prop));
    IndexAppendedProp();
  } else {
    props_[pos] = std::move(prop);
  }
  metaUnchanged = false;
}

void zrfObj::ReplacePropAt(uint64_t pos, std::unique_ptr<zrfPropAbs> prop) {
  if (pos >= props_.size()) zrfRaise(ZRF_ERR_INVALID_PROPERTY);
  NoteScalingStatus(*prop);
  props_[pos] = std::move(prop);
  // The new property may have another name, whose key must take the place of the old one.
  RebuildNameIndex();
  metaUnchanged = false;
}

void zrfObj::RemoveProp(uint64_t pos) {
  if (pos >= props_.size()) zrfRaise(ZRF_ERR_INVALID_PROPERTY);
  props_.erase(props_.begin() + static_cast<std::ptrdiff_t>(pos));
  // Properties behind pos moved down by one, so their indexed positions are out of date.
  RebuildNameIndex();
}

int zrfLevelOf(const zrfObj& obj) { return obj.level >= 0 ? obj.level : zrfObjLevel(obj.Path()); }

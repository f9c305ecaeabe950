// zarf copy: groups and channels of a file, with their properties and
// values, into a new file.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "channel_arg.h"
#include "channel_reader.h"
#include "cli_args.h"
#include "cli_error.h"
#include "commands.h"
#include "file_bytes.h"
#include "read_only_file.h"
#include "segment_survey.h"
#include "zarf.h"

namespace {

const char kManual[] =
    "NAME\n"
    "    zarf copy - copy groups and channels of a ZARF file into a new file\n"
    "\n"
    "SYNOPSIS\n"
    "    zarf copy SRC DST OBJECT_PATH... [--force]\n"
    "\n"
    "DESCRIPTION\n"
    "    Writes DST with the named objects of SRC: a group (/'daq1' or daq1)\n"
    "    with its properties and all of its channels, a channel\n"
    "    (/'daq1'/'sine_5Hz' or daq1/sine_5Hz) with its properties and its\n"
    "    group's, or \"/\" for everything. The file object's properties are\n"
    "    always copied. Values are copied as they are stored, together with\n"
    "    the scaling information, so that scaled channels read the same.\n"
    "    DST gets SRC's format version and byte order, and the objects come in\n"
    "    SRC's order.\n"
    "\n"
    "    DST is written under a work name beside it and renamed into place\n"
    "    when complete: a failed copy leaves no DST behind, and with --force\n"
    "    an existing DST stays as it was.\n"
    "\n"
    "OPTIONS\n"
    "    --force   replace DST when it exists (never SRC itself)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 on success; 1 when SRC cannot be read, an object is not in it, DST\n"
    "    exists or cannot be written; 2 for a wrong command line.\n"
    "\n"
    "EXAMPLES\n"
    "    zarf copy run.zarf sine.zarf daq1/sine_5Hz\n"
    "    zarf copy run.zarf temperature.zarf daq2 --force\n";

// Upper bound on one read and write, 1,048,576 values. A channel of 2,500,000 values goes over in
// blocks of 1,048,576, 1,048,576 and 402,848 when each read delivers all it is asked for.
constexpr uint64_t kBlockValues = uint64_t{1} << 20;
// Appended to the whole DST path, so the work file lies in DST's directory and the final rename
// stays within one file system.
const char kWorkSuffix[] = ".zarf-copy";


// Compares device and inode instead of the text of the paths, so a symbolic link, a hard link or
// another spelling of SRC is recognized too. If either path cannot be examined the answer is
// false, which is the normal case of a DST that does not exist yet.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// POSIX rename replaces an existing target in one step, which is how --force swaps in the new DST
// without first removing the old one.
void Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    throw CliError("cannot rename " + from + " to " + to + ": " + std::strerror(errno));
  }
}

// What to copy: the objects named on the command line, with what they imply.
class Selection {
 public:
  // Expects paths in the same normalized form that the file's objects have, because channels are
  // later compared as whole strings. "/'daq1'/'sine_5Hz'" is stored as a channel path, and its
  // group name goes into groupsOfChannels_.
  explicit Selection(const std::vector<std::string>& objectPaths) {
    for (const std::string& path : objectPaths) {
      if (path == "/") {
        everything_ = true;
      } else if (ChannelOf(path).empty()) {
        groups_.insert(GroupOf(path));
      } else {
        channels_.insert(path);
        groupsOfChannels_.insert(GroupOf(path));
      }
    }
  }
  // With only daq1/sine_5Hz selected, the root, the group daq1 and sine_5Hz are wanted, but
  // daq1/noise is not: its group is known only through groupsOfChannels_, which is consulted for
  // group objects alone.
  bool Wants(const std::string& objectPath) const {
    if (everything_ || objectPath == "/") return true;
    const std::string group = GroupOf(objectPath);
    // Only the group name is tested here, so a group named on the command line brings in its own
    // object and every channel below it.
    if (groups_.count(group) != 0) return true;
    return ChannelOf(objectPath).empty() ? groupsOfChannels_.count(group) != 0 : channels_.count(objectPath) != 0;
  }

 private:
  bool everything_ = false;
  // groupsOfChannels_ must stay apart from groups_: merged, a single selected channel would pull
  // in all of its siblings.
  std::set<std::string> groups_, channels_, groupsOfChannels_;
};

// The new file, written under its work name; removed unless Commit renames
// it into place.
class CopyTarget {
 public:
  // Work files left by an interrupted run are removed first, so that the create-new open starts
  // without them. Version and byte order are fixed at this point, so the caller has to know both
  // before it builds the target.
  CopyTarget(std::string path, uint32_t version, bool bigEndian) : path_(std::move(path)), work_(path_ + kWorkSuffix) {
    Discard();
    const uint32_t flags = ZRF_OPEN_FLAG_NO_DEFAULT_EXT | (bigEndian ? ZRF_OPEN_FLAG_BIG_ENDIAN : 0);
    Check(ZrfFileOpenExU_NT(work_.c_str(), ZRF_OPEN_MODE_CREATE_NEW, flags, version, &file_), work_);
  }
  // Covers each exit without a finished Commit, exceptions included: the handle is closed first,
  // then the work files are deleted. The result of the close is ignored because a destructor must
  // not throw.
  ~CopyTarget() {
    if (file_ != ZRF_FILE_NONE) ZrfFileClose_NT(file_);
    if (!committed_) Discard();
  }
  // A second owner of the same handle would close it twice and delete the work file under the
  // first.
  CopyTarget(const CopyTarget&) = delete;
  CopyTarget& operator=(const CopyTarget&) = delete;

  uint64_t Handle() const { return file_; }
  // Returns the existing object if the path is already there. The id belongs to the target file
  // and must not be mixed up with the source's id for the same path.
  uint64_t Object(const std::string& objectPath) {
    uint64_t object = ZRF_OBJ_NONE;
    Check(ZrfObjCreateOrGetU_NT(objectPath.c_str(), file_, &object), objectPath);
    return object;
  }
  void Flush() { Check(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file_), "writing " + path_); }

  // Everything is flushed and closed before any rename, so a write error surfaces while the old
  // DST is still in place.
  void Commit() {
    Flush();
    // The member is cleared before the close is checked. If closing fails and Check throws, the
    // destructor then does not close the same handle again.
    const uint64_t file = file_;
    file_ = ZRF_FILE_NONE;
    Check(ZrfFileClose_NT(file), "closing " + work_);
    // An index belonging to the replaced DST would describe other data, and would stay beside the
    // new file whenever the work file has no index of its own.
    if (PathExists(path_ + kIndexSuffix)) std::remove((path_ + kIndexSuffix).c_str());
    if (PathExists(work_ + kIndexSuffix)) Rename(work_ + kIndexSuffix, path_ + kIndexSuffix);
    Rename(work_, path_);
    // Set only after the last rename. An exception before this point leaves it false, and the
    // destructor then clears away what is still under the work name.
    committed_ = true;
  }

 private:
  void Discard() {
    std::remove(work_.c_str());
    std::remove((work_ + kIndexSuffix).c_str());
  }

  // path_ has to be declared before work_, because members are initialized in declaration order
  // and work_ is built from path_.
  std::string path_, work_;
  uint64_t file_ = ZRF_FILE_NONE;
  bool committed_ = false;
};

const char kScalingStatus[] = "KX_Scaling_Status";

// `from` is an object id in the source and `to` one in the target. The first property that cannot
// be read or set ends the whole copy by exception.
void CopyProperties(const ReadOnlyFile& source, uint64_t from, CopyTarget& target, uint64_t to,
                    const std::string& objectPath, const SegmentSurvey& survey) {
  // Taken by value because the bytes of a scaling status may be replaced below before they are
  // written.
  for (Property property : source.Properties(from)) {
    if (property.value.kind == CellValue::Kind::kUnreadable) {
      throw CliError("cannot copy property " + property.name + " of " + objectPath + ": " +
                     CodeMessage(property.value.error));
    }
    // The library reads every scaling status as "scaled"; the file knows.
    if (property.name == kScalingStatus && property.type == ZRF_TYPE_STRING) {
      const auto stored = survey.scalingStatus.find(objectPath);
      if (stored != survey.scalingStatus.end()) property.bytes = stored->second;
    }
    Check(ZrfPropSetU_NT(property.name.c_str(), property.type, property.bytes.data(), target.Handle(), to),
          objectPath + ": property " + property.name);
  }
}

// The type the channel's values were stored with.
uint32_t StoredType(const ReadOnlyFile& source, uint64_t channel, const std::string& objectPath,
                    const SegmentSurvey& survey) {
  uint32_t type = 0;
  // Without scaling the delivered type is also the stored one. With scaling the library delivers
  // scaled values, so the raw type has to come from the survey of the segments; a missing entry is
  // an error, not a guess.
  if (!source.HasScalingInfo(channel)) {
    type = source.DeliveredType(channel);
  } else {
    const auto stored = survey.storedTypes.find(objectPath);
    if (stored == survey.storedTypes.end()) throw CliError("cannot tell the stored data type of " + objectPath);
    type = stored->second;
  }
  // Tested after both branches, so raw device data is refused whether or not the channel has
  // scaling information.
  if (type == ZRF_TYPE_VOREX_RAW) {
    throw CliError(objectPath + " holds acquisition-device raw data, which cannot be copied value by value");
  }
  return type;
}

// The caller passes the stored type, and the reader is opened with it, so scaled channels are
// carried over as raw values and not converted.
void CopyValues(const ReadOnlyFile& source, uint64_t from, uint32_t type, CopyTarget& target, uint64_t to) {
  const uint64_t count = source.ValueCount(from);
  ChannelReader reader(source.Handle(), from, type);
  // The loop has no step of its own: it moves on by the number of values actually read, so a short
  // read is continued from where it stopped.
  for (uint64_t first = 0; first < count;) {
    const uint64_t got = reader.Read(first, std::min(kBlockValues, count - first));
    // A read that delivers nothing has to end the loop, since `first` would no longer advance.
    if (got == 0) break;
    if (type == ZRF_TYPE_STRING) {
      std::vector<const char*> strings;
      for (const std::string& text : reader.Strings()) strings.push_back(text.c_str());
      Check(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, got, strings.data(), nullptr, target.Handle(), to));
    } else {
      Check(ZrfObjRawSet_NT(type, got, reader.Bytes(), target.Handle(), to));
    }
    // One segment per block keeps the pending values small.
    target.Flush();
    first += got;
  }
}

// The checks of arguments, DST and object names all come before the CopyTarget is built, so a
// command refused by them creates and removes no file.
int Run(const std::vector<std::string>& argv) {
  const CliArgs args(argv, {{"force"}});
  if (args.Positional().size() < 3) UsageError("needs SRC, DST and at least one OBJECT_PATH");
  const std::string destination = args.Positional()[1];
  std::vector<std::string> objectPaths;
  // Normalizes forms such as daq1/sine_5Hz to the object path form used in the lookups below.
  for (size_t i = 2; i < args.Positional().size(); ++i) objectPaths.push_back(ObjectPathOf(args.Positional()[i]));

  const ReadOnlyFile source(args.Positional()[0]);
  // Tested before the existence check and regardless of --force, so that the option cannot turn
  // the final rename against SRC.
  if (SameFile(source.Path(), destination)) throw CliError("DST " + destination + " is SRC itself");
  if (PathExists(destination) && !args.Has("force")) {
    throw CliError(destination + " exists (use --force to replace it)");
  }
  std::set<std::string> paths;
  for (uint64_t object : source.Objects()) paths.insert(source.ObjectPath(object));
  for (const std::string& path : objectPaths) {
    if (paths.count(path) == 0) {
      throw CliError("no object " + path + " in " + source.GivenPath() + ": " + CodeMessage(ZRF_ERR_OBJECT_NOT_FOUND));
    }
  }

  const Selection selection(objectPaths);
  // Only wanted channels with scaling information need their stored type and status looked up; the
  // others are served by the library's own answers.
  std::set<std::string> scaled;
  for (uint64_t object : source.Objects()) {
    const std::string path = source.ObjectPath(object);
    if (source.Level(object) == ZRF_OBJ_LEVEL_CHANNEL && selection.Wants(path) && source.HasScalingInfo(object)) {
      scaled.insert(path);
    }
  }
  // Must precede the target, whose open flags depend on the byte order found here.
  const SegmentSurvey survey = SurveySegments(source.Path(), scaled, nullptr, scaled);
  CopyTarget target(destination, source.Version(), survey.ByteOrder() == "big-endian");
  uint64_t channels = 0;
  // Walks the source's own object list instead of the command line, so DST keeps SRC's order and
  // an object named twice is copied once.
  for (uint64_t object : source.Objects()) {
    const std::string path = source.ObjectPath(object);
    if (!selection.Wants(path)) continue;
    const uint64_t copy = target.Object(path);
    CopyProperties(source, object, target, copy, path, survey);
    if (source.Level(object) == ZRF_OBJ_LEVEL_CHANNEL) {
      // A channel without values has no type to copy them with.
      if (source.ValueCount(object) > 0) CopyValues(source, object, StoredType(source, object, path, survey), target, copy);
      ++channels;
    }
  }
  // The success message follows the commit, so it is not printed for a copy that failed while
  // closing or renaming.
  target.Commit();
  std::printf("copied %llu channel%s of %s to %s\n", static_cast<unsigned long long>(channels),
              channels == 1 ? "" : "s", source.GivenPath().c_str(), destination.c_str());
  return kExitOk;
}

}  // namespace

const Command kCopyCommand = {"copy", "copy groups and channels into a new file", kManual, Run};

// Naming channels on the command line.
#include "channel_arg.h"

#include <map>

#include "cli_error.h"
#include "read_only_file.h"
#include "zarf.h"

// Translates between what a user types for a channel or object and the object paths the file uses.
// An argument starting with "/" is taken as an object path and kept as typed; anything else is
// split at its first slash and built into a path with MakeObjectPath. ResolveChannel goes on to
// look the path up in the file, whereas ObjectPathOf checks the form alone. AllChannels supplies
// the list that ShortNames can turn into labels.
ChannelArg ResolveChannel(const ReadOnlyFile& file, const std::string& arg) {
  ChannelArg channel;
  if (!arg.empty() && arg[0] == '/') {
    // Taking the path apart checks its syntax.
    if (ChannelOf(arg).empty()) {
      throw CliError("not a channel path: " + arg + ": " + CodeMessage(ZRF_ERR_INVALID_OBJECT));
    }
    channel.path = arg;
  } else {
    const size_t slash = arg.find('/');
    // Both sides of the slash must be non-empty. Later slashes belong to the channel name: "a/b/c"
    // means group "a", channel "b/c".
    if (slash == std::string::npos || slash == 0 || slash + 1 == arg.size()) {
      throw CliError("not a channel path (use GROUP/CHANNEL or /'GROUP'/'CHANNEL'): " + arg + ": " +
                     CodeMessage(ZRF_ERR_INVALID_OBJECT));
    }
    channel.path = MakeObjectPath(arg.substr(0, slash), arg.substr(slash + 1));
  }
  channel.object = file.Find(channel.path);
  if (channel.object == ZRF_OBJ_NONE) {
    throw CliError("no channel " + channel.path + " in " + file.GivenPath() + ": " +
                   CodeMessage(ZRF_ERR_OBJECT_NOT_FOUND));
  }
  if (file.Level(channel.object) != ZRF_OBJ_LEVEL_CHANNEL) {
    throw CliError(channel.path + " is not a channel: " + CodeMessage(ZRF_ERR_INVALID_OBJECT));
  }
  return channel;
}

std::vector<ChannelArg> AllChannels(const ReadOnlyFile& file) {
  std::vector<ChannelArg> channels;
  for (uint64_t object : file.Objects()) {
    if (file.Level(object) == ZRF_OBJ_LEVEL_CHANNEL) channels.push_back({object, file.ObjectPath(object)});
  }
  return channels;
}

// Success does not mean the object exists, as no file is consulted. Unlike ResolveChannel, this
// accepts a bare group name and "/".
std::string ObjectPathOf(const std::string& arg) {
  if (!arg.empty() && arg[0] == '/') {
    if (arg != "/") GroupOf(arg);  // taking the path apart checks its syntax
    return arg;
  }
  const size_t slash = arg.find('/');
  if (arg.empty() || slash == 0 || (slash != std::string::npos && slash + 1 == arg.size())) {
    throw CliError("not an object path (use /, GROUP, GROUP/CHANNEL or an object path): " + arg + ": " +
                   CodeMessage(ZRF_ERR_INVALID_OBJECT));
  }
  if (slash == std::string::npos) return MakeObjectPath(arg);
  return MakeObjectPath(arg.substr(0, slash), arg.substr(slash + 1));
}

// Names come back in the order of `channels`, one for each, so both lists can be indexed together.
std::vector<std::string> ShortNames(const std::vector<ChannelArg>& channels) {
  std::map<std::string, std::map<std::string, int>> groupsOfName;
  // A first pass over all channels is needed before any name can be judged unique. The inner map's
  // size counts distinct groups: A/t, B/t and A/p give "A/t", "B/t" and "p".
  for (const ChannelArg& channel : channels) ++groupsOfName[ChannelOf(channel.path)][GroupOf(channel.path)];
  std::vector<std::string> names;
  for (const ChannelArg& channel : channels) {
    const std::string name = ChannelOf(channel.path);
    names.push_back(groupsOfName[name].size() > 1 ? GroupOf(channel.path) + "/" + name : name);
  }
  return names;
}

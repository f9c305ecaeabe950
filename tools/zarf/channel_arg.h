#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ReadOnlyFile;

// A channel named on the command line.
struct ChannelArg {
  uint64_t object = 0;
  std::string path;  // its object path
};

// Finds the channel named by `arg`: an object path (/'group'/'channel') or,
// for convenience, GROUP/CHANNEL (split at the first "/"). Throws a CliError
// for a malformed path, a path the file does not hold, or one that does not
// name a channel.
ChannelArg ResolveChannel(const ReadOnlyFile& file, const std::string& arg);

// Every channel of the file, in the file's order.
std::vector<ChannelArg> AllChannels(const ReadOnlyFile& file);

// The object path named by `arg`: "/" for the file object, an object path,
// GROUP, or GROUP/CHANNEL (split at the first "/"). Throws a CliError for a
// malformed path.
std::string ObjectPathOf(const std::string& arg);

// Plain names of the channels: each channel's name, or GROUP/CHANNEL where
// channels of several groups share the name.
std::vector<std::string> ShortNames(const std::vector<ChannelArg>& channels);

#pragma once

#include <cstdint>
#include <string>

class zrfFile;

// Rewrites the objects of a loaded file for the other format version, where
// the "name" property means different things: in version 4713 a group's or
// channel's name is its path, in version 4712 it is an ordinary property.
//
// - Target 4712: every group and channel without "name" gets a string
//   "name" holding its own name.
// - Target 4713: a group or channel with a string "name" is renamed to its
//   value (channels first, then groups, a path that is taken replaced by its
//   first free numbered variant) and a channel loses the property; with a
//   `replacement`, the property is renamed to it instead and keeps its
//   value. The file object gets "name" = the base name of `filePath` unless
//   it has one.
//
// Fails with ZRF_ERR_VERSION_TOO_NEW for any other target.
void zrfRewriteForVersion(zrfFile& file, uint32_t target, const std::string& replacement,
                          const std::string& filePath);

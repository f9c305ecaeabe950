#pragma once

#include <string>

// Looks up `key` in `section` of the ini file at `path`. Returns true and
// stores the value when found. The rules are strict on purpose:
// - a line starting with ";" is a comment;
// - a line is cut at its last carriage return, then at its last line feed;
// - "[name]" selects the section when name matches exactly; once selected,
//   the search runs to the end of the file (later headers do not end it);
// - the key must equal the text before the first "=" exactly, without any
//   trimming, and the value is everything after that "=";
// - the first matching line decides: a value of 256 characters or more
//   counts as not found.
// A missing or unreadable file, section or key is simply not found.
bool zrfIniFileLookup(const std::string& path, const std::string& section,
                      const std::string& key, std::string& value);

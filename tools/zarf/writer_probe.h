#pragma once

#include <string>

// Whether some other process holds the file open for writing, as far as
// /proc shows it (Linux; processes of other users are not visible). The
// library takes no lock on a file it writes, so this is how the view tells
// that a recording is still going on.
bool OtherProcessWrites(const std::string& path);

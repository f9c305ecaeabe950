#pragma once

#include <string>

// Puts the complete, closed file `replacement` in the place of `target`
// (UTF-8 paths) and removes the index file beside `target`, which no longer
// describes it. The target keeps its permission bits.
//
// The rename replaces the target in one step, so that a failure leaves
// the target (and its index file) as they were. When the two paths lie on
// different file systems and `copyAcross` is set, the replacement is first
// copied beside the target and that copy is renamed. Fails with ZRF_ERR_FILE_ACCESS when a
// rename, the copy or removing the index file fails.
void zrfReplaceSource(const std::string& target, const std::string& replacement, bool copyAcross);

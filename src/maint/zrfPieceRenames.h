#pragma once

#include <string>
#include <vector>

#include "maint/zrfCompactWriter.h"

class zrfFile;
struct zrfRename;

// The path `path` has after a piece's renames, in the order the piece
// applied them.
std::string zrfPathAfterRenames(std::string path, const std::vector<zrfRename>& renames);

// The objects that the pieces of a piecewise rewrite have written to the
// work file so far, by path. A piece that renames objects (its segments
// carry rename properties, which its loader applied) moves objects that
// earlier pieces wrote under their old paths; without a word of it in the
// work file, the second pass would keep their earlier values under the old
// paths and the later ones under the new.
class zrfPieceRenames {
 public:
  // Before a piece is appended: when it renamed objects that earlier pieces
  // wrote, appends a segment without raw data that renames them there, as
  // the piece's renames moved them. Then notes the piece's own paths.
  void BeforePiece(const zrfFile& piece, const zrfCompactOutput& output);

 private:
  std::vector<std::string> written_;
};

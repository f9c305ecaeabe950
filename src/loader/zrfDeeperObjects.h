#pragma once

class zrfFile;
class zrfObjLookUp;

// Objects deeper than a channel are not part of the model. For each one, in
// table order, the paths of its group and of its channel are counted in the
// file's map of paths with skipped sub-objects and the channel leaves the
// model; the model is then compacted when that left gaps (ids behind a
// removed channel change). `deeper` is emptied.
void zrfSkipDeeperObjects(zrfFile& file, zrfObjLookUp& deeper);

#pragma once

class zrfObj;

// Drops the raw data index that ZrfObjSetIdx declared on a handle object
// and that no flush has written yet (declaration state 1 becomes 2), with
// any values pending under it. Objects in any other state are left alone.
void zrfAdvClearDeclaredIdx(zrfObj& obj);

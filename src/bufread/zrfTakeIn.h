#pragma once

#include <string>
#include <vector>

#include "bufread/zrfBufReadStep.h"

class zrfObj;
class zrfHandle;

// Takes the file-model object `fileObj` into the handle's view. An object
// the view already holds receives the properties it lacks (only the listed
// ones when `propertyNames` is given) and is not selected again; a new one
// is created with the object's properties (or the listed ones), linked to
// it as its twin, and selected (with the channels-only flag, only when it
// is a channel). Objects with a rename not yet written, and objects outside
// the iterator's group, are left out.
//
// Returns true when a new object was selected and the step stops after
// one.
bool zrfTakeIn(zrfHandle& handle, zrfObj& fileObj, const std::vector<std::string>* propertyNames,
               const zrfBufReadStep& step);

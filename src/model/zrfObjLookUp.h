#pragma once

#include "model/zrfLookUpTemplate.h"
#include "model/zrfObj.h"

// The objects of one table (the file model, or one handle's write-side
// view) by object id and by path.
class zrfObjLookUp : public zrfLookUpTemplate<zrfObj> {
 public:
  ~zrfObjLookUp() override;
};

#include "maint/zrfCompactPlan.h"

#include "base/zrfCheckedMath.h"
#include "format/zrfIdx.h"
#include "model/zrfFile.h"
#include "model/zrfObj.h"

uint64_t zrfValueCountOf(const zrfObj& obj) {
  uint64_t total = 0;
  for (const auto& idx : obj.Indexes()) total = zrfCheckedAdd(total, idx->ValueCount());
  return total;
}

zrfCompactPlan zrfFullPlan(zrfFile& file) {
  zrfCompactPlan plan;
  for (uint64_t id = 0; id < file.model.IdLimit(); ++id) {
    zrfObj* obj = file.model.At(id);
    if (obj == nullptr) continue;
    zrfCompactItem item;
    item.obj = obj;
    // Taken from the indexes, not the count: indexes that total 0 values still count as data.
    item.hasData = !obj->Indexes().empty();
    item.count = zrfValueCountOf(*obj);
    plan.items.push_back(item);
  }
  return plan;
}

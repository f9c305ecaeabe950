#pragma once

#include <cstdint>
#include <vector>

class zrfFile;
class zrfObj;

// One object of a compact rewrite and the run of its values that is kept.
struct zrfCompactItem {
  zrfObj* obj = nullptr;
  // The object has raw data indexes: its entry states an index for the
  // kept values, even when none are kept, so that the type survives.
  bool hasData = false;
  uint64_t first = 0;  // first kept value
  uint64_t count = 0;  // kept values
};

// The objects a compact rewrite writes, in file order.
struct zrfCompactPlan {
  std::vector<zrfCompactItem> items;
};

// Every object of the loaded file with all its values.
zrfCompactPlan zrfFullPlan(zrfFile& file);

// Every value an object's indexes describe.
uint64_t zrfValueCountOf(const zrfObj& obj);

#pragma once

#include <string>
#include <vector>

#include "bufread/zrfFilterElems.h"

// Accepts exactly the path given, like an exact-path element; an object
// that an extended buffered read takes in through it receives only the
// listed properties.
class zrfPropFilterElemExactMatch : public zrfFilterElemExactMatch {
 public:
  zrfPropFilterElemExactMatch(std::string path, std::vector<std::string> propertyNames)
      : zrfFilterElemExactMatch(std::move(path), zrfFilterKindPropExactMatch),
        propertyNames_(std::move(propertyNames)) {}

  const std::vector<std::string>& PropertyNames() const { return propertyNames_; }

 private:
  std::vector<std::string> propertyNames_;
};

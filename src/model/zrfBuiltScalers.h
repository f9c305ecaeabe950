#pragma once

#include <memory>
#include <vector>

namespace nKXMSRL100 {
class iScaler;
}

// The scalers built from an object's scaling information, in the order in
// which they were built: the last one is the top, whose output is the
// object's scaled value. Only the top is owned here; it owns its inputs.
// Defined in scaling/zrfBuiltScalers.cpp, where the scaler type is complete.
class zrfBuiltScalers {
 public:
  zrfBuiltScalers();
  ~zrfBuiltScalers();
  zrfBuiltScalers(const zrfBuiltScalers&) = delete;
  zrfBuiltScalers& operator=(const zrfBuiltScalers&) = delete;

  bool Empty() const;
  // Null while nothing is built.
  nKXMSRL100::iScaler* Top() const;
  const std::vector<nKXMSRL100::iScaler*>& All() const;

  // Takes over a finished tree: `all` lists every scaler of it, `top` last.
  void Set(std::unique_ptr<nKXMSRL100::iScaler> top, std::vector<nKXMSRL100::iScaler*> all);

 private:
  // Made by Set: most objects have no scaling, and every object holds one
  // of these, so an empty one is a single pointer.
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

#pragma once

namespace nKXORB100 {

// Marker of objects that can describe themselves. It declares no virtual
// operation, so it adds nothing to a scaler's table of virtual operations
// and the stream-data mask stays the scaler's primary base.
class iExternalizable {
 protected:
  iExternalizable() = default;
  ~iExternalizable() = default;
};

}  // namespace nKXORB100

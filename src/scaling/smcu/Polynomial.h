#pragma once

#include <cstddef>

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// c[0] + c[1] v + ... + c[n-1] v^(n-1) by Horner's rule, from the highest
// coefficient down; 0 without coefficients.
inline double EvaluatePolynomial(const double* c, size_t n, double v) {
  if (n == 0) return 0.0;
  double y = c[n - 1];
  for (size_t i = n - 1; i-- > 0;) y = y * v + c[i];
  return y;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

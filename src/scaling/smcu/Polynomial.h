#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scaling/msrl/SampleAccess.h"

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

// EvaluatePolynomial over adjacent doubles for N coefficients known at
// compile time: the loop over the values vectorises.
template <size_t N>
void TransformAdjacentByPolynomial(uint8_t* out, uint64_t count, const double* c) {
  double k[N];
  for (size_t i = 0; i < N; ++i) k[i] = c[i];
  for (uint64_t j = 0; j < count; ++j) {
    uint8_t* at = out + j * sizeof(double);
    const double v = nKXMSRL100::LoadSample<double>(at);
    double y = k[N - 1];
    for (size_t i = N - 1; i-- > 0;) y = y * v + k[i];
    nKXMSRL100::StoreSample<double>(at, y);
  }
}

// The polynomials of most scales have few coefficients; true when this
// handled the values.
inline bool TransformAdjacentByShortPolynomial(uint8_t* out, uint64_t count, const double* c, size_t n) {
  switch (n) {
    case 2: TransformAdjacentByPolynomial<2>(out, count, c); return true;
    case 3: TransformAdjacentByPolynomial<3>(out, count, c); return true;
    case 4: TransformAdjacentByPolynomial<4>(out, count, c); return true;
    case 5: TransformAdjacentByPolynomial<5>(out, count, c); return true;
    case 6: TransformAdjacentByPolynomial<6>(out, count, c); return true;
    default: return false;
  }
}

// Replaces each of `count` doubles at the stride by the polynomial's value
// there. Works through blocks coefficient by coefficient, so that the
// loops over the block vectorise; each value sees the same operations in
// the same order as EvaluatePolynomial, so the results are the same.
inline void TransformByPolynomial(void* output, uint32_t stride, uint64_t count, const double* c, size_t n) {
  constexpr uint64_t kBlock = 256;
  double v[kBlock], y[kBlock];
  if (n <= 1) {
    const double constant = n == 0 ? 0.0 : c[0];
    nKXMSRL100::TransformDoubles(output, stride, count, [constant](double) { return constant; });
    return;
  }
  uint8_t* out = static_cast<uint8_t*>(output);
  if (stride == sizeof(double) && TransformAdjacentByShortPolynomial(out, count, c, n)) return;
  for (uint64_t done = 0; done < count; done += kBlock) {
    const uint64_t m = std::min(count - done, kBlock);
    uint8_t* at = nKXMSRL100::SampleAt(output, stride, done);
    if (stride == sizeof(double)) {
      std::memcpy(v, at, m * sizeof(double));
    } else {
      for (uint64_t k = 0; k < m; ++k) v[k] = nKXMSRL100::LoadSample<double>(at + k * stride);
    }
    for (uint64_t k = 0; k < m; ++k) y[k] = c[n - 1];
    for (size_t i = n - 1; i-- > 0;) {
      const double ci = c[i];
      for (uint64_t k = 0; k < m; ++k) y[k] = y[k] * v[k] + ci;
    }
    if (stride == sizeof(double)) {
      std::memcpy(at, y, m * sizeof(double));
    } else {
      for (uint64_t k = 0; k < m; ++k) nKXMSRL100::StoreSample<double>(at + k * stride, y[k]);
    }
  }
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

#pragma once

#include <cstdint>

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// The steps RTD and thermistor scalers share to get from a measured
// voltage to the sensor's own resistance.

// Resistance configurations: how many lead wires the measurement sees.
constexpr int32_t kTwoWire = 2;
constexpr int32_t kThreeWire = 3;

// The sensor's resistance from the resistance r measured through its leads
// of resistance lead each: both leads are in the 2-wire loop, one in the
// 3-wire loop; any other configuration compensates for them itself.
inline double LessLeadWires(double r, int32_t configuration, double lead) {
  if (configuration == kTwoWire) return r - 2.0 * lead;
  if (configuration == kThreeWire) return r - lead;
  return r;
}

// A current-excited sensor's resistance, V / I less the lead wires.
inline double CurrentExcitedResistance(double voltage, double current, int32_t configuration,
                                       double lead) {
  return LessLeadWires(voltage / current, configuration, lead);
}

// Negative resistances count as 0.
inline double NonNegativeResistance(double r) { return r < 0.0 ? 0.0 : r; }

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

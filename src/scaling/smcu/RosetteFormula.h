#pragma once

#include <cstdint>

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// Rosette types: three gages at 0, 45 and 90 degrees; three at 0, 60 and
// 120 degrees; two at 0 and 90 degrees.
constexpr uint32_t kRosetteRectangular = 15968;
constexpr uint32_t kRosetteDelta = 15969;
constexpr uint32_t kRosetteTee = 15970;

// What a rosette scale delivers. Angles are in degrees; "along" and
// "across" are the directions at and perpendicular to the gage orientation.
constexpr uint32_t kRosetteMaxPrincipalStrain = 15971;
constexpr uint32_t kRosetteMinPrincipalStrain = 15972;
constexpr uint32_t kRosettePrincipalAngle = 15973;
constexpr uint32_t kRosetteStrainAlong = 15974;
constexpr uint32_t kRosetteStrainAcross = 15975;
constexpr uint32_t kRosetteShearStrain = 15976;
constexpr uint32_t kRosetteMaxShearStrain = 15977;
constexpr uint32_t kRosetteMaxShearAngle = 15978;

// One rosette formula: the gage strains e1, e2, e3 and the cosine and sine
// of twice the gage orientation give the measurement.
struct tRosetteFormula {
  double (*evaluate)(double e1, double e2, double e3, double cos2Theta, double sin2Theta);
  // False for the two-gage rosette, whose formulas ignore e3.
  bool usesThirdGage;
};

// The formula of a rosette and measurement type, or null for a combination
// without one.
const tRosetteFormula* FindRosetteFormula(uint32_t rosetteType, uint32_t measurementType);

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

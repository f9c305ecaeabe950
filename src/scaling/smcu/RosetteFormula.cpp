/*
 * Computes strains and angles from the gage readings of three rosette layouts. Each layout has its
 * own namespace with the same eight formulas, all of one signature so that a table can hold them
 * as function pointers. FindRosetteFormula picks the entry for a layout and a measurement, and the
 * caller then applies it to its readings. In the formulas, c and s act as the cosine and sine of
 * twice the angle from the first gage.
 */
#include "scaling/smcu/RosetteFormula.h"

#include <cmath>

namespace nZARF_22_3 {
namespace nKXSMCU100 {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;
const double kSqrt2 = std::sqrt(2.0);
const double kSqrt3 = std::sqrt(3.0);

// Gages at 0, 45 and 90 degrees.
namespace rectangular {

// Shared by both principal strains and the maximum shear. Readings 0, 100, 0 give 141.4, hence
// principal strains of 100 and -100.
double Radius(double e1, double e2, double e3) {
  return std::sqrt((e1 - e2) * (e1 - e2) + (e2 - e3) * (e2 - e3));
}
double Angle(double e1, double e2, double e3) {
  // atan2 copes with e1 equal to e3, where a quotient would divide by zero: readings 0, 100, 0
  // give atan2(200, 0), which is 90 degrees, halved to 45. The result lies between -90 and 90
  // degrees.
  return 0.5 * std::atan2(2.0 * e2 - e1 - e3, e1 - e3) * kDegreesPerRadian;
}

double MaxPrincipal(double e1, double e2, double e3, double, double) {
  return (e1 + e3) / 2.0 + Radius(e1, e2, e3) / kSqrt2;
}
double MinPrincipal(double e1, double e2, double e3, double, double) {
  return (e1 + e3) / 2.0 - Radius(e1, e2, e3) / kSqrt2;
}
double PrincipalAngle(double e1, double e2, double e3, double, double) { return Angle(e1, e2, e3); }
// With c = 1 and s = 0 this gives e1, and with c = 0 and s = 1 it gives e2, the gage at 45
// degrees.
double Along(double e1, double e2, double e3, double c, double s) {
  return 0.5 * ((e1 + e3) + (e1 - e3) * c + (2.0 * e2 - e1 - e3) * s);
}
// A quarter turn flips the sign of both c and s, so Along and Across add up to e1 + e3 at any
// angle.
double Across(double e1, double e2, double e3, double c, double s) {
  return 0.5 * ((e1 + e3) - (e1 - e3) * c - (2.0 * e2 - e1 - e3) * s);
}
double Shear(double e1, double e2, double e3, double c, double s) {
  return (e3 - e1) * s + (2.0 * e2 - e1 - e3) * c;
}
// Equals MaxPrincipal minus MinPrincipal, as the radius over the root of 2 is counted twice.
double MaxShear(double e1, double e2, double e3, double, double) {
  return kSqrt2 * Radius(e1, e2, e3);
}
// The largest shear lies 45 degrees from the principal direction. The sum is not folded back, so
// it can reach 135.
double MaxShearAngle(double e1, double e2, double e3, double, double) {
  return Angle(e1, e2, e3) + 45.0;
}

}  // namespace rectangular

// Gages at 0, 60 and 120 degrees. X is the strain across the first gage
// and D the shear strain in its frame.
namespace delta {

// Takes all three pairwise differences, so the order of the readings does not matter. Readings
// 300, 0, 0 give 424.3, hence principal strains of 300 and -100.
double Radius(double e1, double e2, double e3) {
  return std::sqrt((e1 - e2) * (e1 - e2) + (e2 - e3) * (e2 - e3) + (e3 - e1) * (e3 - e1));
}
double Angle(double e1, double e2, double e3) {
  // Three equal readings make both arguments zero, for which atan2 gives 0 rather than an error.
  return 0.5 * std::atan2(kSqrt3 * (e2 - e3), 2.0 * e1 - e2 - e3) * kDegreesPerRadian;
}
// Readings 300, 0, 0 give -100, the same as MinPrincipal, because the first gage then lies along
// the principal direction.
double X(double e1, double e2, double e3) { return (2.0 * (e2 + e3) - e1) / 3.0; }
double D(double e2, double e3) { return 2.0 * (e2 - e3) / kSqrt3; }

double MaxPrincipal(double e1, double e2, double e3, double, double) {
  return ((e1 + e2 + e3) + kSqrt2 * Radius(e1, e2, e3)) / 3.0;
}
double MinPrincipal(double e1, double e2, double e3, double, double) {
  return ((e1 + e2 + e3) - kSqrt2 * Radius(e1, e2, e3)) / 3.0;
}
double PrincipalAngle(double e1, double e2, double e3, double, double) { return Angle(e1, e2, e3); }
// Once X and D have turned the readings into a frame along the first gage, the rotation is the
// usual one. At 60 degrees (c = -0.5, s = 0.866) the result is e2.
double Along(double e1, double e2, double e3, double c, double s) {
  const double x = X(e1, e2, e3);
  return 0.5 * (e1 + x) + 0.5 * (e1 - x) * c + 0.5 * D(e2, e3) * s;
}
double Across(double e1, double e2, double e3, double c, double s) {
  const double x = X(e1, e2, e3);
  return 0.5 * (e1 + x) - 0.5 * (e1 - x) * c - 0.5 * D(e2, e3) * s;
}
double Shear(double e1, double e2, double e3, double c, double s) {
  return (X(e1, e2, e3) - e1) * s + D(e2, e3) * c;
}
double MaxShear(double e1, double e2, double e3, double, double) {
  return 2.0 * kSqrt2 / 3.0 * Radius(e1, e2, e3);
}
double MaxShearAngle(double e1, double e2, double e3, double, double) {
  return Angle(e1, e2, e3) + 45.0;
}

}  // namespace delta

// Gages at 0 and 90 degrees: they lie along the principal directions.
namespace tee {

// The readings are not compared: e1 counts as the maximum and e2 as the minimum whatever their
// values, and MaxShear keeps the sign of e1 - e2.
double MaxPrincipal(double e1, double, double, double, double) { return e1; }
double MinPrincipal(double, double e2, double, double, double) { return e2; }
double PrincipalAngle(double, double, double, double, double) { return 0.0; }
// No term in s is needed, since there is no shear along principal directions.
double Along(double e1, double e2, double, double c, double) {
  return 0.5 * (e1 + e2) + 0.5 * (e1 - e2) * c;
}
double Across(double e1, double e2, double, double c, double) {
  return 0.5 * (e1 + e2) + 0.5 * (e2 - e1) * c;
}
double Shear(double e1, double e2, double, double, double s) { return (e2 - e1) * s; }
double MaxShear(double e1, double e2, double, double, double) { return e1 - e2; }
double MaxShearAngle(double, double, double, double, double) { return 45.0; }

}  // namespace tee

struct tRosetteEntry {
  uint32_t rosetteType;
  uint32_t measurementType;
  tRosetteFormula formula;
};

// Each pair of layout and measurement occurs once, so the order of the rows is free. The flag is
// true for the two layouts with three gages and false for the tee, whose formulas ignore e3.
const tRosetteEntry kFormulas[] = {
    {kRosetteRectangular, kRosetteMaxPrincipalStrain, {rectangular::MaxPrincipal, true}},
    {kRosetteRectangular, kRosetteMinPrincipalStrain, {rectangular::MinPrincipal, true}},
    {kRosetteRectangular, kRosettePrincipalAngle, {rectangular::PrincipalAngle, true}},
    {kRosetteRectangular, kRosetteStrainAlong, {rectangular::Along, true}},
    {kRosetteRectangular, kRosetteStrainAcross, {rectangular::Across, true}},
    {kRosetteRectangular, kRosetteShearStrain, {rectangular::Shear, true}},
    {kRosetteRectangular, kRosetteMaxShearStrain, {rectangular::MaxShear, true}},
    {kRosetteRectangular, kRosetteMaxShearAngle, {rectangular::MaxShearAngle, true}},
    {kRosetteDelta, kRosetteMaxPrincipalStrain, {delta::MaxPrincipal, true}},
    {kRosetteDelta, kRosetteMinPrincipalStrain, {delta::MinPrincipal, true}},
    {kRosetteDelta, kRosettePrincipalAngle, {delta::PrincipalAngle, true}},
    {kRosetteDelta, kRosetteStrainAlong, {delta::Along, true}},
    {kRosetteDelta, kRosetteStrainAcross, {delta::Across, true}},
    {kRosetteDelta, kRosetteShearStrain, {delta::Shear, true}},
    {kRosetteDelta, kRosetteMaxShearStrain, {delta::MaxShear, true}},
    {kRosetteDelta, kRosetteMaxShearAngle, {delta::MaxShearAngle, true}},
    {kRosetteTee, kRosetteMaxPrincipalStrain, {tee::MaxPrincipal, false}},
    {kRosetteTee, kRosetteMinPrincipalStrain, {tee::MinPrincipal, false}},
    {kRosetteTee, kRosettePrincipalAngle, {tee::PrincipalAngle, false}},
    {kRosetteTee, kRosetteStrainAlong, {tee::Along, false}},
    {kRosetteTee, kRosetteStrainAcross, {tee::Across, false}},
    {kRosetteTee, kRosetteShearStrain, {tee::Shear, false}},
    {kRosetteTee, kRosetteMaxShearStrain, {tee::MaxShear, false}},
    {kRosetteTee, kRosetteMaxShearAngle, {tee::MaxShearAngle, false}},
};

}  // namespace

// Returns a pointer into the static table, so the caller must not free it. An unlisted pair gives
// null, which has to be tested before the formula is used.
const tRosetteFormula* FindRosetteFormula(uint32_t rosetteType, uint32_t measurementType) {
  for (const tRosetteEntry& entry : kFormulas)
    if (entry.rosetteType == rosetteType && entry.measurementType == measurementType)
      return &entry.formula;
  return nullptr;
}

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3

/*
 * Translates between scale type codes and their stored names through one table that serves both
 * directions. Codes are compared exactly, names as prefixes in table order.
 */
#include "scaling/zrfScaleTypes.h"

namespace {

struct zrfScaleTypeEntry {
  uint32_t code;
  const char* name;
};

// Tried in this order.
constexpr zrfScaleTypeEntry kTypes[] = {
    {zrfScaleLinear, "Linear"},
    {zrfScalePolynomial, "Polynomial"},
    {zrfScaleSubtract, "Subtract"},
    {zrfScaleThermocouple, "Thermocouple"},
    {zrfScaleAdd, "Add"},
    {zrfScaleRTD, "RTD"},
    {zrfScaleTable, "Table"},
    {zrfScaleStrain, "Strain"},
    {zrfScaleThermistor, "Thermistor"},
    {zrfScalePieceWisePolynomial, "PieceWisePolynomial"},
    {zrfScaleSoftwareQuarterBridgeCompletion, "SoftwareQuarterBridgeCompletion"},
    {zrfScaleResistance, "Resistance"},
    {zrfScaleReciprocal, "Reciprocal"},
    {zrfScaleGPSOffset, "GPSOffset"},
    {zrfScalePositionEncoding, "PositionEncoding"},
    {zrfScaleTEDSLinear, "TEDSLinear"},
    {zrfScaleTEDSPieceWisePolynomial, "TEDSPieceWisePolynomial"},
    {zrfScaleSampleClockedPeriod, "SampleClockedPeriod"},
    {zrfScaleRosetteStrain, "RosetteStrain"},
    {zrfScaleAdvancedAPI, "AdvancedAPI"},
    {zrfScaleCounterAdding, "CounterAdding"},
    {zrfScaleMasking, "Masking"},
    {zrfScaleCounterStatus, "CounterStatus"},
    {zrfScaleDividing, "Dividing"},
};

}  // namespace

const char* zrfScaleTypeName(uint32_t code) {
  for (const zrfScaleTypeEntry& t : kTypes) {
    if (t.code == code) return t.name;
  }
  return nullptr;
}

uint32_t zrfScaleTypeCodeOf(std::string_view stored) {
  for (const zrfScaleTypeEntry& t : kTypes) {
    // substr stops at the end of the stored text, so one shorter than the table name cannot match:
    // "Lin" and an empty text both give zrfScaleUnknown. Should one table name ever begin with
    // another, the longer must stand first, or the shorter would catch its texts.
    if (stored.substr(0, std::string_view(t.name).size()) == t.name) return t.code;
  }
  return zrfScaleUnknown;
}

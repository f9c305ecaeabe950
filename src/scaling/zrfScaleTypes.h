#pragma once

#include <cstdint>
#include <string_view>

// Type codes of scales. Codes 1 and 2 are never stored: a scale without a
// Scale_Type of a device raw channel is one of its raw scalers.
enum zrfScaleType : uint32_t {
  zrfScaleUnknown = 0,
  zrfScaleDigitalLine = 1,
  zrfScaleFormatChanging = 2,
  zrfScaleLinear = 3,
  zrfScalePolynomial = 4,
  zrfScaleSubtract = 5,
  zrfScaleThermocouple = 6,
  zrfScaleAdd = 7,
  zrfScaleRTD = 8,
  zrfScaleTable = 9,
  zrfScaleStrain = 10,
  zrfScaleThermistor = 11,
  zrfScalePieceWisePolynomial = 12,
  zrfScaleSoftwareQuarterBridgeCompletion = 13,
  zrfScaleResistance = 14,
  zrfScaleReciprocal = 15,
  zrfScaleGPSOffset = 16,
  zrfScalePositionEncoding = 17,
  zrfScaleTEDSLinear = 18,
  zrfScaleTEDSPieceWisePolynomial = 19,
  zrfScaleSampleClockedPeriod = 20,
  zrfScaleRosetteStrain = 21,
  zrfScaleCounterAdding = 22,
  zrfScaleMasking = 23,
  zrfScaleCounterStatus = 24,
  zrfScaleDividing = 25,
  // Stands for the scale before it.
  zrfScaleAdvancedAPI = 65535,
};

// The stored Scale_Type of a code; null for codes without one.
const char* zrfScaleTypeName(uint32_t code);

// The code of a stored Scale_Type: the first known name that the stored
// one begins with, so "Linear2" reads as "Linear"; zrfScaleUnknown when
// none fits.
uint32_t zrfScaleTypeCodeOf(std::string_view stored);

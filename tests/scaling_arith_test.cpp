/*
 * Runs scaler objects over small in-memory records and compares the samples they produce, the
 * formats and sample sizes they answer, their handling of a failed status and the properties they
 * report. Most tests walk a table of factory functions: a factory builds a scaler on top of leaf
 * inputs, a support helper feeds it raw records, and the results are matched with values worked
 * out by hand. One int32_t status travels through creation and later calls, so a failure in an
 * early step shows up in the later checks. The recording writer at the end turns a tree of scalers
 * into numbered text lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scaling/smcu/tCounterStatusScaler.h"
#include "scaling/smcu/tGPSOffsetScaler.h"
#include "scaling/smcu/tInputAddingScaler.h"
#include "scaling/smcu/tInputCounterAddingScaler.h"
#include "scaling/smcu/tInputDividingScaler.h"
#include "scaling/smcu/tInputLinearScaler.h"
#include "scaling/smcu/tInputMaskingScaler.h"
#include "scaling/smcu/tInputPieceWisePolynomialScaler.h"
#include "scaling/smcu/tInputPolynomialScaler.h"
#include "scaling/smcu/tInputReciprocalScaler.h"
#include "scaling/smcu/tInputSubtractingScaler.h"
#include "scaling/smcu/tInputTableScaler.h"
#include "scaling/smcu/tPositionEncoderScaler.h"
#include "scaling/smcu/tSampleClockedPeriodScaler.h"
#include "support/scaling_test_support.h"
#include "support/text_scale_writer_test_support.h"

using namespace nKXMSRL100;
using namespace nZARF_22_3::nKXSMCU100;
using scaling_test::Leaf;
using scaling_test::Records;
using scaling_test::ScaleDoubles;

namespace {

using tMake = std::function<std::unique_ptr<iScaler>(int32_t*)>;

// Each row holds a factory, the doubles fed in and the doubles expected at the same positions. The
// linear row takes slope before intercept: 2 * 3 + 1 = 7. The constant polynomial at infinity must
// give 4, so the evaluation may not multiply infinity by zero, which would yield NaN.
TEST(ArithmeticScalers, OneInputFormulasOnDoubles) {
  const double inf = INFINITY;
  const struct {
    const char* name;
    tMake make;
    std::vector<double> in;
    std::vector<double> out;
  } cases[] = {
      {"linear",
       [](int32_t* s) { return CreateInputLinearScaler(2, 1, Leaf(), s); },
       {3, 0, -1},
       {7, 1, -1}},
      {"polynomial",
       [](int32_t* s) {
         // Coefficients run from the constant term upwards: at 2 this is 1 + 2*2 + 3*4 = 17, and
         // at -1 it is 1 - 2 + 3 = 2.
         return CreateInputPolynomialScaler({1, 2, 3}, Leaf(), s);
       },
       {2, 0, -1},
       {17, 1, 2}},
      {"polynomial without coefficients",
       [](int32_t* s) { return CreateInputPolynomialScaler({}, Leaf(), s); },
       {5},
       {0}},
      {"constant polynomial at infinity",
       [](int32_t* s) { return CreateInputPolynomialScaler({4}, Leaf(), s); },
       {inf},
       {4}},
      {"ascending table",
       [](int32_t* s) {
         // Breakpoints come first, scaled values second. Between breakpoints the result is
         // interpolated, so 5 gives 50; outside them it is held at the nearest end value, so -5
         // gives 0 and 20 gives 100.
         return CreateInputTableScaler({0, 10}, {0, 100}, Leaf(), s);
       },
       {-5, 0, 5, 10, 20},
       {0, 0, 50, 100, 100}},
      {"descending table",
       [](int32_t* s) {
         // Falling breakpoints give the same line as rising ones: 2.5 maps to 25, and inputs past
         // either end still take the value of the end they are nearest to.
         return CreateInputTableScaler({10, 0}, {100, 0}, Leaf(), s);
       },
       {2.5, 12, -1},
       {25, 100, 0}},
      {"three-point table",
       [](int32_t* s) {
         // The segment is chosen per sample: 15 lies halfway down the second one, from 100 to 0,
         // and gives 50, while 2 lies in the first and gives 20.
         return CreateInputTableScaler({0, 10, 20}, {0, 100, 0}, Leaf(), s);
       },
       {15, 10, 2},
       {50, 100, 20}},
      {"more breakpoints than values",
       [](int32_t* s) {
         // The breakpoint at 20 has no value to pair with and is left out, so the table ends at 10
         // and both 15 and 25 give 100.
         return CreateInputTableScaler({0, 10, 20}, {0, 100}, Leaf(), s);
       },
       {5, 15, 25},
       {50, 100, 100}},
      {"more values than breakpoints",
       [](int32_t* s) {
         // The surplus value 200 has no breakpoint and cannot be reached; 15 stays at 100.
         return CreateInputTableScaler({0, 10}, {0, 100, 200}, Leaf(), s);
       },
       {5, 15},
       {50, 100}},
      {"empty table",
       [](int32_t* s) {
         // Without a single breakpoint and value pair the result is 0, whatever the input.
         return CreateInputTableScaler({}, {1, 2}, Leaf(), s);
       },
       {3},
       {0}},
      {"piecewise polynomial",
       [](int32_t* s) {
         // A range starts at its own bound, so 10 already uses the second row and gives 5. Inputs
         // below the first bound use the first row: -3 gives 0 + 1 * -3 = -3.
         return CreateInputPieceWisePolynomialScaler({0, 10}, {{0, 1}, {5}}, Leaf(), s);
       },
       {-3, 4, 10, 12},
       {-3, 4, 5, 5}},
      {"piecewise range without a row",
       [](int32_t* s) {
         // 12 falls into the second range, which has no coefficients, and the result is 0 rather
         // than the value of the first row.
         return CreateInputPieceWisePolynomialScaler({0, 10}, {{0, 1}}, Leaf(), s);
       },
       {4, 12},
       {4, 0}},
      {"piecewise without ranges",
       [](int32_t* s) {
         // With no ranges at all the first row covers every input: 1 + 1 * 3 = 4.
         return CreateInputPieceWisePolynomialScaler({}, {{1, 1}}, Leaf(), s);
       },
       {3},
       {4}},
      {"piecewise without anything",
       [](int32_t* s) { return CreateInputPieceWisePolynomialScaler({}, {}, Leaf(), s); },
       {3},
       {0}},
      {"reciprocal",
       [](int32_t* s) { return CreateInputReciprocalScaler(Leaf(), s); },
       {4, 1e-17, -1e-10, 0},
       {0.25, 1e-17, -1e10, 0}},
      {"position encoder",
       [](int32_t* s) { return CreatePositionEncoderScaler(0.5, Leaf(), s); },
       {7.9, -7.9, 1e12, -1e12},
       {3.5, -3.5, 1073741823.5, -1073741824}},
      {"GPS offset",
       [](int32_t* s) { return CreateGPSOffsetScaler(false, Leaf(), s); },
       {86400.5, 0},
       {0.5, -86400}},
  };
  // The last rows cover limits. The reciprocal hands 1e-17 and 0 through unchanged but inverts
  // -1e-10. The position encoder cuts 7.9 to 7 before multiplying by 0.5, and holds 1e12 at the
  // int32 maximum: 2147483647 * 0.5 = 1073741823.5. The GPS offset without IRIG subtracts one day,
  // 86400 seconds.
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    ASSERT_EQ(status, 0) << c.name;
    const auto out = ScaleDoubles(*scaler, Records(c.in));
    // The sizes must agree before the loop indexes both vectors, hence ASSERT and not EXPECT.
    ASSERT_EQ(out.size(), c.out.size());
    for (size_t k = 0; k < out.size(); ++k)
      EXPECT_DOUBLE_EQ(out[k], c.out[k]) << c.name << " sample " << k;
  }
}

// The formulas apply to double samples. Asked for 32-bit counts, the same scalers hand the input
// on: the linear one returns 3, not 2 * 3 + 1 = 7, and the GPS offset leaves 90000 alone.
TEST(ArithmeticScalers, OneInputScalersPassIntegerSamplesThrough) {
  const tMake makes[] = {
      [](int32_t* s) { return CreateInputLinearScaler(2, 1, Leaf(), s); },
      [](int32_t* s) { return CreateInputReciprocalScaler(Leaf(), s); },
      [](int32_t* s) { return CreatePositionEncoderScaler(0.5, Leaf(), s); },
      [](int32_t* s) { return CreateGPSOffsetScaler(true, Leaf(), s); },
  };
  for (const auto& make : makes) {
    int32_t status = 0;
    auto scaler = make(&status);
    const auto out = scaling_test::ScaleCounts(*scaler, Records({3, 90000}), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, (std::vector<uint32_t>{3, 90000}));
  }
}

TEST(ArithmeticScalers, GPSOffsetWrapsTheYearWithTheIRIGOffset) {
  // A common year has 365 * 86400 = 31536000 seconds and a leap year 86400 more. 1900 and 2000
  // check the century rule: divisible by 100 is no leap year unless also divisible by 400.
  EXPECT_EQ(tGPSOffsetScaler::SecondsInYear(2023), 31536000u);
  EXPECT_EQ(tGPSOffsetScaler::SecondsInYear(2024), 31622400u);
  EXPECT_EQ(tGPSOffsetScaler::SecondsInYear(1900), 31536000u);
  EXPECT_EQ(tGPSOffsetScaler::SecondsInYear(2000), 31622400u);

  int32_t status = 0;
  // Built directly instead of through the factory, so that the starting year is fixed and Year()
  // can be read afterwards.
  tGPSOffsetScaler gps(2023);
  gps.SetUseIRIGOffset(true, &status);
  gps.SetInput(Leaf(), &status);
  // The end of 2023 wraps; the next sample moves on to 2024, whose end lies
  // a day later, so the same time no longer wraps.
  const auto raw = Records({86400.0 + 31535999.5, 86400.0 + 10, 86400.0 + 31535999.5});
  // The scaler takes off a day and adds 1.01 seconds. The first sample becomes 31536000.51, which
  // is past the end of 2023 and wraps to 0.51. The third has the same raw time but stays at
  // 31536000.51, below the 31622400 seconds of 2024. The year is carried from sample to sample, so
  // their order matters.
  const auto out = ScaleDoubles(gps, raw);
  EXPECT_DOUBLE_EQ(out[0], 0.51);
  EXPECT_DOUBLE_EQ(out[1], 11.01);
  EXPECT_DOUBLE_EQ(out[2], 31536000.51);
  EXPECT_EQ(gps.Year(), 2024u);
}

TEST(ArithmeticScalers, FormatsAnswered) {
  // Probed in ascending order, so the expected lists below must be ascending too. The second
  // argument of Leaf sets the formats the leaf itself answers.
  const uint32_t probes[] = {0, 2, 5, 6, 7, 11, 14, 18};
  const struct {
    const char* name;
    tMake make;
    std::vector<uint32_t> formats;
  } cases[] = {
      {"linear",
       [](int32_t* s) { return CreateInputLinearScaler(1, 0, Leaf(), s); },
       {2, 6, 7, 14, 18}},
      {"table", [](int32_t* s) { return CreateInputTableScaler({}, {}, Leaf(0, {2}), s); }, {2}},
      {"add",
       [](int32_t* s) {
         // The left operand answers 18 and the right one does not, yet the sum still answers 18.
         return CreateInputAddingScaler(Leaf(0, {2, 18}), Leaf(0, {2}), s);
       },
       {2, 18}},
      {"reciprocal",
       [](int32_t* s) { return CreateInputReciprocalScaler(Leaf(0, {2}), s); },
       {2, 7}},
      {"masking",
       [](int32_t* s) { return CreateInputMaskingScaler(0, Leaf(0, {}), Leaf(0, {}), s); },
       {2, 7}},
      {"counter status", [](int32_t* s) { return CreateCounterStatusScaler(1, Leaf(), s); }, {14}},
      {"counter adding",
       [](int32_t* s) {
         // Format 2 is refused although the first input has it, because data type 4 is added in
         // format 7.
         return CreateInputCounterAddingScaler(4, Leaf(0, {2, 7}), Leaf(0, {7}), s);
       },
       {7}},
      {"signed dividing",
       [](int32_t* s) { return CreateInputDividingScaler(5, 4, Leaf(0, {6}), Leaf(0, {7}), s); },
       {2, 7}},
      {"dividing with a numerator in the wrong format",
       [](int32_t* s) { return CreateInputDividingScaler(5, 4, Leaf(0, {7}), Leaf(0, {7}), s); },
       {}},
      {"sample-clocked period",
       [](int32_t* s) { return CreateSampleClockedPeriodScaler(Leaf(0, {}), Leaf(0, {}), s); },
       {2, 7}},
  };
  // Some answers do not mirror the inputs: masking and the sample-clocked period offer 2 and 7
  // over leaves that answer nothing. Dividing with numerator type 5 needs a numerator that answers
  // 6; when it answers just 7, no probed format is left.
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    ASSERT_EQ(status, 0) << c.name;
    std::vector<uint32_t> answered;
    for (uint32_t f : probes)
      if (scaler->IsFormatSupported(f, &status)) answered.push_back(f);
    EXPECT_EQ(answered, c.formats) << c.name;
    EXPECT_EQ(status, 0);
  }
}

// Samples take 8 bytes in format 2 and 4 bytes in format 7. For format 14 both return 0, but the
// reciprocal leaves the status alone while the period scaler sets an error. That call comes last
// because it changes the shared status.
TEST(ArithmeticScalers, CountingScalersSampleSizes) {
  int32_t status = 0;
  auto reciprocal = CreateInputReciprocalScaler(Leaf(), &status);
  auto period = CreateSampleClockedPeriodScaler(Leaf(), Leaf(), &status);
  EXPECT_EQ(reciprocal->GetSampleSize(2, &status), 8u);
  EXPECT_EQ(reciprocal->GetSampleSize(7, &status), 4u);
  EXPECT_EQ(reciprocal->GetSampleSize(14, &status), 0u);
  EXPECT_EQ(period->GetSampleSize(2, &status), 8u);
  EXPECT_EQ(period->GetSampleSize(7, &status), 4u);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(period->GetSampleSize(14, &status), 0u);
  EXPECT_EQ(status, ZRF_ERR_SCALER_29997);
}

// Every operation of every scaler does nothing while the status is negative.
TEST(ArithmeticScalers, NegativeStatusMakesEveryOperationANoOp) {
  const tMake makes[] = {
      [](int32_t* s) { return CreateInputLinearScaler(2, 1, Leaf(), s); },
      [](int32_t* s) {
        return CreateInputPolynomialScaler({1, 2}, Leaf(), s);
      },
      [](int32_t* s) {
        return CreateInputTableScaler({0, 1}, {0, 1}, Leaf(), s);
      },
      [](int32_t* s) { return CreateInputPieceWisePolynomialScaler({0}, {{1}}, Leaf(), s); },
      [](int32_t* s) { return CreateInputAddingScaler(Leaf(), Leaf(8), s); },
      [](int32_t* s) { return CreateInputSubtractingScaler(Leaf(), Leaf(8), s); },
      [](int32_t* s) { return CreateInputDividingScaler(4, 4, Leaf(), Leaf(8), s); },
      [](int32_t* s) { return CreateInputDividingScaler(5, 4, Leaf(), Leaf(8), s); },
      [](int32_t* s) { return CreateInputReciprocalScaler(Leaf(), s); },
      [](int32_t* s) { return CreateInputMaskingScaler(-1, Leaf(), Leaf(8), s); },
      [](int32_t* s) { return CreateCounterStatusScaler(1, Leaf(), s); },
      [](int32_t* s) { return CreateInputCounterAddingScaler(4, Leaf(), Leaf(8), s); },
      [](int32_t* s) { return CreateInputCounterAddingScaler(9, Leaf(), Leaf(8), s); },
      [](int32_t* s) { return CreateSampleClockedPeriodScaler(Leaf(), Leaf(8), s); },
      [](int32_t* s) { return CreatePositionEncoderScaler(1, Leaf(), s); },
      [](int32_t* s) { return CreateGPSOffsetScaler(true, Leaf(), s); },
  };
  // Two columns per record: two-input scalers read their second operand through Leaf(8), one
  // double further on.
  const auto raw = Records({1, 2, 3}, {4, 5, 6});
  const uint32_t formats[] = {2, 7, 14, 18};
  int index = 0;
  for (const auto& make : makes) {
    int32_t status = 0;
    auto scaler = make(&status);
    ASSERT_NE(scaler, nullptr) << index;
    ASSERT_EQ(status, 0) << index;
    for (uint32_t format : formats) {
      int32_t failed = -3;
      // The 0xAB fill makes a single written byte visible; there is room for three samples of 8
      // bytes.
      std::vector<uint8_t> out(3 * 8, 0xAB);
      const uint8_t* buffers[] = {raw.data()};
      const uint32_t widths[] = {scaling_test::kRecordWidth};
      scaler->Scale(out.data(), 8, buffers, widths, 0, 3, format, &failed);
      EXPECT_EQ(out, std::vector<uint8_t>(3 * 8, 0xAB)) << index;
      EXPECT_FALSE(scaler->IsFormatSupported(format, &failed)) << index;
      EXPECT_EQ(scaler->GetSampleSize(format, &failed), 0u) << index;
      std::vector<uint8_t> mask(16, 0);
      EXPECT_FALSE(scaler->MarkStreamData(0, mask.data(), &failed)) << index;
      EXPECT_EQ(mask, std::vector<uint8_t>(16, 0));
      EXPECT_EQ(failed, -3) << index;
    }
    // The rows carry no names, so this position in the list identifies the failing scaler.
    ++index;
  }
}

// Records what a scale says about itself, each line led by its scale's
// number; doubles as %g.
class tRecordingWriter : public scaling_test::tTextScaleWriter {
 public:
  // The double writers format their value as text and hand it to Put, so that every kind of double
  // property ends up as one line.
  void WriteDouble(const std::string& n, double v, int32_t*) override { Put(n, Num(v)); }
  void WriteDoubleArray(const std::string& n, const std::vector<double>& v, int32_t*) override {
    Put(n, List(v));
  }
  void WriteDoubleRows(const std::string& n, const std::vector<std::vector<double>>& rows,
                       int32_t*) override {
    // Rows are joined without a separator: {1} and {2, 3} become [1][2,3].
    std::string text;
    for (const auto& row : rows) text += List(row);
    Put(n, text);
  }

 private:
  static std::string Num(double v) {
    char text[32];
    snprintf(text, sizeof text, "%g", v);
    return text;
  }
  static std::string List(const std::vector<double>& v) {
    std::string text = "[";
    // A comma goes in once something follows the opening bracket, so an empty list stays [].
    for (double d : v) text += (text.size() > 1 ? "," : "") + Num(d);
    return text + "]";
  }
  void Put(const std::string& name, const std::string& value) override {
    lines.push_back(std::to_string(ScaleNumber()) + ":" + name + "=" + value);
  }
};

TEST(ArithmeticScalers, ScalesDescribeThemselvesWithTheirPropertyNames) {
  const struct {
    tMake make;
    std::vector<std::string> lines;
  } cases[] = {
      {[](int32_t* s) { return CreateInputLinearScaler(2, 1, Leaf(), s); },
       {"0:Scale_Type=Linear", "0:Linear_Slope=2", "0:Linear_Y_Intercept=1",
        "0:Linear_Input_Source=4294967295"}},
      {[](int32_t* s) {
         // The polynomial is the left operand and is described first, as scale 0. The subtraction
         // then becomes scale 1 and names 0 as its left source. A leaf gets no number of its own;
         // its source is written as 4294967295, the largest uint32_t.
         return CreateInputSubtractingScaler(CreateInputPolynomialScaler({1, 2}, Leaf(), s), Leaf(),
                                             s);
       },
       {"0:Scale_Type=Polynomial", "0:Polynomial_Coefficients=[1,2]",
        "0:Polynomial_Input_Source=4294967295", "1:Scale_Type=Subtract",
        "1:Subtract_Left_Operand_Input_Source=0",
        "1:Subtract_Right_Operand_Input_Source=4294967295"}},
      {[](int32_t* s) {
         // The factory takes breakpoints first, but the description lists the scaled values before
         // the pre-scaled ones.
         return CreateInputTableScaler({0, 10}, {5, 6}, Leaf(), s);
       },
       {"0:Scale_Type=Table", "0:Table_Scaled_Values=[5,6]", "0:Table_Pre_Scaled_Values=[0,10]",
        "0:Table_Input_Source=4294967295"}},
      {[](int32_t* s) {
         return CreateInputPieceWisePolynomialScaler({0, 1}, {{1}, {2, 3}}, Leaf(), s);
       },
       {"0:Scale_Type=PieceWisePolynomial", "0:PieceWisePolynomial_Coefficients=[1][2,3]",
        "0:PieceWisePolynomial_Poly_Scale_Ranges=[0,1]",
        "0:PieceWisePolynomial_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreateInputAddingScaler(Leaf(), Leaf(), s); },
       {"0:Scale_Type=Add", "0:Add_Left_Operand_Input_Source=4294967295",
        "0:Add_Right_Operand_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreateInputDividingScaler(5, 4, Leaf(), Leaf(), s); },
       {"0:Scale_Type=Dividing", "0:Dividing_Numerator_Data_Type=5",
        "0:Dividing_Denominator_Data_Type=4", "0:Dividing_Numerator_Input_Source=4294967295",
        "0:Dividing_Denominator_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreateInputReciprocalScaler(Leaf(), s); },
       {"0:Scale_Type=Reciprocal", "0:Reciprocal_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreateInputMaskingScaler(-1, Leaf(), Leaf(), s); },
       {"0:Scale_Type=Masking", "0:Masking_Sentinel_Value=-1",
        "0:Masking_First_Input_Source=4294967295", "0:Masking_Second_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreateCounterStatusScaler(0xF0, Leaf(), s); },
       {"0:Scale_Type=CounterStatus", "0:CounterStatus_Mask=240",
        "0:CounterStatus_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreateInputCounterAddingScaler(9, Leaf(), Leaf(), s); },
       {"0:Scale_Type=CounterAdding", "0:CounterAdding_Data_Type=9",
        "0:CounterAdding_First_Input_Source=4294967295",
        "0:CounterAdding_Second_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreateSampleClockedPeriodScaler(Leaf(), Leaf(), s); },
       {"0:Scale_Type=SampleClockedPeriod", "0:SampleClockedPeriod_First_Input_Source=4294967295",
        "0:SampleClockedPeriod_Second_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreatePositionEncoderScaler(0.25, Leaf(), s); },
       {"0:Scale_Type=PositionEncoding", "0:PositionEncoder_Position_Increment=0.25",
        "0:PositionEncoder_Input_Source=4294967295"}},
      {[](int32_t* s) { return CreateGPSOffsetScaler(true, Leaf(), s); },
       {"0:Scale_Type=GPSOffset", "0:GPSOffset_Use_IRIG_Offset=true",
        "0:GPSOffset_Input_Source=4294967295"}},
  };
  for (const auto& c : cases) {
    int32_t status = 0;
    auto scaler = c.make(&status);
    tRecordingWriter writer;
    // WriteInput returns the number of the outermost scale, which is written last, so the first
    // digit of the last expected line is the number to compare with. This holds for single-digit
    // scale numbers; the 0u keeps the comparison unsigned.
    EXPECT_EQ(writer.WriteInput(scaler.get(), &status), 0u + (c.lines.back()[0] - '0'));
    EXPECT_EQ(writer.lines, c.lines);
    EXPECT_EQ(status, 0);
  }
}

}  // namespace

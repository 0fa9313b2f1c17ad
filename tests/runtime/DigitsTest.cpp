// The significant digits of printed and saved numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/clerror.h"
#include "lang/iden.h"
#include "runtime/Digits.h"

namespace {

// The value is stored as given, with no check, so the tests can hand significantDigits 0, 2.5 or
// nan.
Iden digitsOf(double v) {
  Iden d("digits");
  d.makeNumber(1);
  d.value[0] = v;
  return d;
}

TEST(Digits, WholeNumbersFromOneToSeventeenAreTaken) {
  for (double v : {1.0, 6.0, 17.0}) {
    const Iden d = digitsOf(v);
    EXPECT_EQ(significantDigits(&d), int(v));
  }
  // A null pointer is accepted and gives 6, the precision of a plain %g.
  EXPECT_EQ(significantDigits(nullptr), 6);
}

TEST(Digits, OtherValuesAreAnExecutionErrorSayingSo) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "digits is 0:"},
               {18, "digits is 18:"},
               {2.5, "digits is 2.5:"},
               {-3, "digits is -3:"},
               {std::numeric_limits<double>::quiet_NaN(), "digits is nan:"}};
  for (const auto& c : cases) {
    const Iden d = digitsOf(c.value);
    try {
      significantDigits(&d);
      // Reached only if nothing was thrown; the failure is recorded without stopping, so the
      // remaining cases still run.
      ADD_FAILURE() << c.text << " accepted";
    } catch (const ErrorExec& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(std::string(c.text) + " it must be a whole number from 1 to 17"), std::string::npos) << m;
    }
  }
}

TEST(Digits, SixIsPrintfsDefaultAndSeventeenReadsBackExactly) {
  EXPECT_EQ(numberText(1.0 / 3, 6), "0.333333");
  // As with %g, an exponent below -4, or one not less than the digit count, selects the exponent
  // form: 1234567 has exponent 6.
  EXPECT_EQ(numberText(1e-5, 6), "1e-05");
  EXPECT_EQ(numberText(1234567, 6), "1.23457e+06");
  EXPECT_EQ(numberText(1.0 / 3, 2), "0.33");
  // A plain %.17g would print 0.10000000000000001, so 17 allows a shorter text.
  EXPECT_EQ(numberText(0.1, 17), "0.1");
  // The comparison is exact, down to a subnormal (1e-310) and the neighbour of 1, 2^-52 above it.
  for (double v : {1.0 / 3, 0.1 + 0.2, 1e-310, -std::numeric_limits<double>::max(), std::nextafter(1.0, 2.0)})
    EXPECT_EQ(std::strtod(numberText(v, 17).c_str(), nullptr), v) << numberText(v, 17);
}

}  // namespace

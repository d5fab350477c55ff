/*
 * Checks the number formatting and parsing functions of NumberText against the C library's own
 * results. The formatting tests build each text twice, once with the function under test and once
 * through CLocaleFormat or CLocaleString, and compare the strings. The parsing tests run the same
 * text through strtof_l or strtol_l in the "C" locale and compare the value and, for the fixed
 * texts, where reading stopped. The float lists mix chosen edge cases with random values from
 * fixed seeds, so a failure comes back on the next run.
 */
#include "base/NumberText.h"

#include "base/CLocale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives the reference text for a float. The widening to double is exact, so no rounding happens
// before the format is applied. The buffer has ample room: FLT_MAX under "%f" has 39 digits before
// the point and takes 46 characters, or 47 with a minus sign.
std::string Printed(const char* format, double v) {
    char text[512];
    CLocaleFormat(text, sizeof text, format, v);
    return text;
}

// The formatter returns the end of what it wrote, and the string is built from that pointer range,
// so no terminating zero is needed. The type of the parameter also picks the FormatG overload that
// takes no precision.
std::string Formatted(char* (*format)(char*, float), float v) {
    char text[kNumberTextMax];
    return std::string(text, format(text, v));
}

// Needed beside Formatted because the extra precision argument does not fit that function pointer
// type.
std::string FormattedG(float v, int precision) {
    char text[kNumberTextMax];
    return std::string(text, FormatG(text, v, precision));
}

// Floats whose "%g", "%.4g" and "%f" forms are hard to get right: signed zeros, the edges
// of the float range, the edges of each form, values whose digits carry when rounded, and
// exact decimal ties, which round to the even digit.
std::vector<float> HardFloats() {
    // "%g" must round before it chooses between fixed and exponent form. With six digits 999999.5
    // is a tie that goes up to the even neighbour and prints as 1e+06, while 999999.4 stays
    // 999999. Likewise 9.99999e-5 keeps its exponent under "%g", but four digits round it to 1e-4,
    // which is printed as 0.0001.
    std::vector<float> v = {0.0f,
                            -0.0f,
                            1e-7f,
                            -1e-7f,
                            1e7f,
                            1e-5f,
                            1e-4f,
                            9.99999e-5f,
                            0.0001f,
                            0.00010000001f,
                            999999.0f,
                            999999.5f,
                            999999.4f,
                            1000000.0f,
                            9999995.0f,
                            99999.95f,
                            0.5f,
                            0.25f,
                            0.125f,
                            1.953125f,     // 1.953125: a tie at the seventh digit
                            19.53125f,     // and again
                            0.001953125f,  // and as 0.00195312
                            0.0009765625f, // 9.765625e-4, printed in fixed form
                            1000005.0f,    // a tie of an integer: 1e+06
                            1000015.0f,    // 1.00002e+06
                            1234565.0f,    // 1.23456e+06
                            8388607.5f,
                            16777215.0f,
                            0.00048828125f, // 4.8828125e-4: ties for "%.4g"
                            1.00048828125f,
                            3.0517578125e-5f,
                            1.5f,
                            2.5f,
                            0.0625f,
                            123456.5f,
                            12345.65f,
                            0.1f,
                            0.2f,
                            0.3f,
                            1.0f / 3.0f,
                            2.0f / 3.0f,
                            3.14159265f,
                            -2.71828f,
                            100.0f,
                            1e10f,
                            1e-10f,
                            9.9999999e-11f,
                            1.0000001e-10f,
                            1e30f,
                            1e-30f,
                            FLT_MAX,
                            -FLT_MAX,
                            FLT_MIN,
                            FLT_TRUE_MIN,
                            -FLT_TRUE_MIN,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN()};
    // Every power of two and its neighbours, and the neighbours of every power of ten.
    for (int e = -149; e <= 127; ++e) {
        // Exponents below -126 give subnormal floats. The first, 2^-149, is the smallest positive
        // float, so its neighbour towards zero is zero itself.
        const float p = std::ldexp(1.0f, e);
        v.push_back(p);
        v.push_back(std::nextafter(p, 0.0f));
        v.push_back(std::nextafter(p, 1e38f));
    }
    for (int e = -45; e <= 38; ++e) {
        // The power is computed in double and then rounded to the nearest float, so 1e-45 becomes
        // 2^-149, about 1.4e-45, and not zero.
        const float p = static_cast<float>(std::pow(10.0, e));
        v.push_back(p);
        // Values just under a power of ten make every kept digit carry: the float below 1e6 is
        // 999999.9375, which "%g" must print as 1e+06.
        v.push_back(std::nextafter(p, 0.0f));
        v.push_back(std::nextafter(p, 1e38f));
        v.push_back(-p);
    }
    return v;
}

TEST(NumberTextTest, FormsMatchThePrintfFormsByteForByte) {
    std::vector<float> values = HardFloats();
    // Random floats over the whole range, and short decimals as a model holds them.
    std::mt19937 random(7);
    // Each round adds two values. The first takes 32 random bits as a float, which reaches
    // subnormals, infinities and NaNs as well as ordinary numbers. The second is an integer from
    // -100000 to 100000 divided by a power of two up to 2048, which a float holds exactly, for
    // example 12345 / 8 = 1543.125, so real decimal ties turn up often.
    for (int i = 0; i < 200000; ++i) {
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        values.push_back(static_cast<float>(static_cast<int>(random() % 200001) - 100000) /
                         static_cast<float>(1 << (random() % 12)));
    }
    int mismatches = 0;
    for (float v : values) {
        const std::string g = Formatted(FormatG, v);
        const std::string g4 = FormattedG(v, 4);
        const std::string f = Formatted(FormatF, v);
        // Comparing texts and not numbers lets NaN be checked too, and tells -0 from 0.
        if (g != Printed("%g", v) || g4 != Printed("%.4g", v) || f != Printed("%f", v)) {
            ADD_FAILURE() << "value " << Printed("%.9g", v) << ": %g " << Printed("%g", v) << " / "
                          << g << ", %.4g " << Printed("%.4g", v) << " / " << g4 << ", %f "
                          << Printed("%f", v) << " / " << f;
            // Stops after ten reported values, since one broken rule could otherwise fail for
            // thousands of them.
            if (++mismatches == 10)
                break;
        }
    }
}

// Precision 0 counts as 1 in the printf "%g" form. The high precisions show digits of the exact
// binary value: 0.1f at 12 digits is 0.10000000149. The first mismatch ends the test.
TEST(NumberTextTest, EveryPrecisionOfTheGeneralFormMatches) {
    for (float v : HardFloats())
        for (int precision = 0; precision <= 12; ++precision) {
            const std::string format = "%." + std::to_string(precision) + "g";
            ASSERT_EQ(FormattedG(v, precision), Printed(format.c_str(), v))
                << Printed("%.9g", v) << " at precision " << precision;
        }
}

TEST(NumberTextTest, IntegersMatch) {
    // The lowest 32-bit value is written as a subtraction because 2147483648L would not fit where
    // long has 32 bits. The limits of long add its full range, including the minimum, whose
    // negation overflows.
    for (long v : {0L, 1L, -1L, 9L, 10L, 32767L, -32768L, 2147483647L, -2147483647L - 1,
                   std::numeric_limits<long>::max(), std::numeric_limits<long>::min()}) {
        char text[kNumberTextMax];
        EXPECT_EQ(std::string(text, FormatInt(text, v)), CLocaleString("%ld", v).CStr());
    }
}

// Created once, on the first call, and kept for the rest of the run. Passing it explicitly keeps
// the expected results independent of the process locale, which could use another decimal
// separator.
locale_t CLocaleObject() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Texts a reader meets or could meet: plain numbers, blanks before them, signs, the forms
// strtof reads beyond decimals (hexadecimal, infinity, NaN), out-of-range values, ties of
// the float grid, and texts that start no number at all.
const char* const kNumberTexts[] = {"0",
                                    "-0",
                                    "1",
                                    "-1",
                                    "12.5",
                                    "  7",
                                    "\t-3.25",
                                    "\n\v\f\r8",
                                    "+3",
                                    "+-3",
                                    "--3",
                                    "-",
                                    "+",
                                    "",
                                    " ",
                                    ".",
                                    ".5",
                                    "-.5",
                                    "5.",
                                    "1e5",
                                    "1E5",
                                    "1e+5",
                                    "1e-5",
                                    "1e",
                                    "1e+",
                                    "1.5e",
                                    "1.5.3",
                                    "12abc",
                                    "0x1p3",
                                    "0X10",
                                    "-0x10",
                                    "inf",
                                    "-INF",
                                    "infinity",
                                    "nan",
                                    "-nan",
                                    "NaN(123)",
                                    "1e-7",
                                    "1e7",
                                    "3.40282347e38",
                                    "3.40282357e38",
                                    "3.5e38",
                                    "-1e39",
                                    "1e400",
                                    "1.17549435e-38",
                                    "1.4e-45",
                                    "7e-46",
                                    "1e-46",
                                    "1e-400",
                                    "16777217",
                                    "16777219",
                                    "1.00000005960464477539062",
                                    "1.000000059604644775390625",
                                    "1.0000000596046447753906251",
                                    "0.000001",
                                    "999999.5",
                                    "00012",
                                    "1234567890123456789012345",
                                    "-9223372036854775808",
                                    "9223372036854775807",
                                    "9223372036854775808",
                                    "-9223372036854775809",
                                    "2147483648",
                                    "32768",
                                    "65536 7",
                                    "5 6 7",
                                    "1 0 12345",
                                    "12.5 0 1",
                                    "abc",
                                    "e5",
                                    "-e5",
                                    "0.1e-2x"};

// Several texts probe rounding to the float grid. 16777217 lies halfway between 16777216 and
// 16777218 and goes to the even 16777216. 1.000000059604644775390625 is exactly halfway between 1
// and the next float and gives 1, while one more digit at its end tips it upwards.
TEST(NumberTextTest, ReadsAsStrtofAndStrtolRead) {
    for (const char* text : kNumberTexts) {
        char* expectedEnd = nullptr;
        const float expected = strtof_l(text, &expectedEnd, CLocaleObject());
        // A marker that none of the texts spells, so an untouched value can be told from a parsed
        // one.
        float value = -123.0f;
        const char* end = ParseFloat(text, &value);
        // Both ends point into the same text, so this compares positions. For "1e+" the number is
        // just "1" and the end must be at the "e", because an exponent without digits is not part
        // of it.
        EXPECT_EQ(end, expectedEnd) << '"' << text << '"';
        if (expectedEnd != text) {
            // Compares bits, since == would take -0 for 0 and would reject equal NaNs.
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
                << '"' << text << "\": " << value << " against " << expected;
        } else {
            EXPECT_EQ(value, -123.0f) << "nothing read leaves the value";
        }

        // In base 10 the integer reader stops earlier than the float reader: "0x10" gives 0 and
        // ends at the "x", "12.5" ends at the point, and "inf" reads nothing. Numbers too large
        // for long are clamped to its nearest limit, with all their digits consumed.
        const long expectedLong = strtol_l(text, &expectedEnd, 10, CLocaleObject());
        long number = -123;
        EXPECT_EQ(ParseLong(text, &number), expectedEnd) << '"' << text << '"';
        EXPECT_EQ(number, expectedEnd != text ? expectedLong : -123) << '"' << text << '"';
    }
}

TEST(NumberTextTest, ReadsBackWhatThePrintfFormsWrite) {
    std::mt19937 random(11);
    for (int i = 0; i < 100000; ++i) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        for (const char* format : {"%g", "%.9g", "%f", "%.4g"}) {
            const std::string text = Printed(format, v);
            // The reference is what strtof_l makes of the text, not v, because the shorter formats
            // lose digits: 16777215 under "%g" is 1.67772e+07, which reads as 16777200, and 1e-10
            // under "%f" reads as zero.
            const float expected = strtof_l(text.c_str(), nullptr, CLocaleObject());
            float value = 0.0f;
            ParseFloat(text.c_str(), &value);
            ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
        }
    }
}

} // namespace

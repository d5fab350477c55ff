#include "base/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

// The library's own conversions serve every case the short ways below leave out: very
// large and very small magnitudes, infinities and NaN, precisions above 9, and for reading
// anything but a plain decimal number (blanks and a minus sign before it are plain).

namespace {

locale_t CNumbers() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

constexpr std::uint64_t kPowersOfTen[] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull,
                                          1000000000000000000ull,
                                          10000000000000000000ull};

using Wide = unsigned __int128;

// A finite positive double as m x 2^e with an integer m.
struct Binary {
    std::uint64_t m;
    int e;
};

Binary Decompose(double a) {
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0)
        return {fraction, -1074};
    return {fraction | std::uint64_t{1} << 52, biased - 1075};
}

// a x 10^s rounded to an integer, ties to even, as the library rounds decimal digits; s is
// at most 19 and the result must stay below 2^127.
Wide ScaledRound(Binary b, int s) {
    const Wide num = static_cast<Wide>(b.m) * kPowersOfTen[s];
    if (b.e >= 0)
        return num << b.e;
    const int shift = -b.e;
    if (shift >= 127)
        return 0; // far below one half: only called where that cannot happen
    const Wide q = num >> shift;
    const Wide rest = num & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    return rest > half || (rest == half && (q & 1) != 0) ? q + 1 : q;
}

// a x 10^s in fixed point with 64 binary places; for the a and s of the short "%g" (a
// between 1e-10 and 1e9, a x 10^s below 10^10) it stays below 2^98. Bits shifted out below
// the places leave their trace in the lowest one, so that comparing the fraction with one
// half still tells a tie from more than one.
constexpr int kFractionBits = 64;

Wide Scaled(Binary b, int s) {
    const Wide num = static_cast<Wide>(b.m) * kPowersOfTen[s];
    const int shift = b.e + kFractionBits;
    if (shift >= 0)
        return num << shift;
    const Wide lost = num & ((Wide{1} << -shift) - 1);
    return num >> -shift | Wide{lost != 0};
}

// The fixed-point value rounded to an integer, ties to even.
std::uint64_t RoundScaled(Wide scaled) {
    const auto whole = static_cast<std::uint64_t>(scaled >> kFractionBits);
    const auto fraction = static_cast<std::uint64_t>(scaled);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    return fraction > kHalf || (fraction == kHalf && (whole & 1) != 0) ? whole + 1 : whole;
}

constexpr int kLowestPower = -11;
constexpr double kDoublePowersOfTen[] = {1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4,
                                         1e-3,  1e-2,  1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,
                                         1e5,   1e6,   1e7,  1e8,  1e9,  1e10};

char* WriteDigits(char* out, std::uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return out + width;
}

char* Fallback(char* out, float value, std::chars_format form, int precision) {
    return std::to_chars(out, out + kNumberTextMax, static_cast<double>(value), form, precision)
        .ptr;
}

// The largest magnitude the short "%g" takes is 10^precision; the smallest 1e-10, so that
// every scale stays within the tables and 128 bits.
constexpr double kSmallestShortG = 1e-10;

} // namespace

char* FormatG(char* out, float value) {
    return FormatG(out, value, 6);
}

char* FormatG(char* out, float value, int precision) {
    if (precision == 0)
        precision = 1;
    const double v = value;
    if (!std::isfinite(v) || precision < 0 || precision > 9)
        return Fallback(out, value, std::chars_format::general, precision < 0 ? 6 : precision);
    if (v == 0.0) {
        if (std::signbit(v))
            *out++ = '-';
        *out++ = '0';
        return out;
    }
    const double a = std::fabs(v);
    if (a < kSmallestShortG || a >= static_cast<double>(kPowersOfTen[precision]))
        return Fallback(out, value, std::chars_format::general, precision);
    // A whole number of no more digits than the precision is written as it stands.
    if (const auto whole = static_cast<std::uint32_t>(a); whole == a) {
        if (std::signbit(v))
            *out++ = '-';
        return std::to_chars(out, out + kNumberTextMax, whole).ptr;
    }

    // The decimal exponent X of a: from its binary exponent at most one too small, then
    // settled by the digits it gives.
    const Binary b = Decompose(a);
    const int e2 = b.e + 52;    // a lies in [2^e2, 2^(e2 + 1))
    int x = (e2 * 78913) >> 18; // floor(e2 log10 2) for the exponents met here
    if (a >= kDoublePowersOfTen[x + 1 - kLowestPower])
        ++x;
    Wide scaled = Scaled(b, precision - 1 - x);
    const Wide high = Wide{kPowersOfTen[precision]} << kFractionBits;
    const Wide low = Wide{kPowersOfTen[precision - 1]} << kFractionBits;
    if (scaled >= high) {
        ++x;
        scaled = Scaled(b, precision - 1 - x);
    } else if (scaled < low) {
        --x;
        scaled = Scaled(b, precision - 1 - x);
    }
    std::uint64_t digits = RoundScaled(scaled);
    if (digits == kPowersOfTen[precision]) { // rounding carried into a new digit
        digits = kPowersOfTen[precision - 1];
        ++x;
    }

    char d[10];
    WriteDigits(d, digits, precision);
    int n = precision; // significant digits without the trailing zeros
    while (n > 1 && d[n - 1] == '0')
        --n;

    if (std::signbit(v))
        *out++ = '-';
    if (x < -4 || x >= precision) {
        *out++ = d[0];
        if (n > 1) {
            *out++ = '.';
            std::memcpy(out, d + 1, static_cast<std::size_t>(n - 1));
            out += n - 1;
        }
        *out++ = 'e';
        *out++ = x < 0 ? '-' : '+';
        const int e = x < 0 ? -x : x;
        return WriteDigits(out, static_cast<std::uint64_t>(e), e >= 100 ? 3 : 2);
    }
    if (x >= 0) {
        for (int i = 0; i <= x; ++i)
            *out++ = i < n ? d[i] : '0';
        if (n > x + 1) {
            *out++ = '.';
            std::memcpy(out, d + x + 1, static_cast<std::size_t>(n - x - 1));
            out += n - x - 1;
        }
        return out;
    }
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -x - 1; ++i)
        *out++ = '0';
    std::memcpy(out, d, static_cast<std::size_t>(n));
    return out + n;
}

char* FormatF(char* out, float value) {
    const double v = value;
    const double a = std::fabs(v);
    // The short way needs a x 10^6 below 2^127 and a scale the tables hold.
    if (!std::isfinite(v) || a >= 1e30 || (a != 0.0 && a < 1e-30))
        return Fallback(out, value, std::chars_format::fixed, 6);
    const Wide scaled = a == 0.0 ? 0 : ScaledRound(Decompose(a), 6);
    const Wide whole = scaled / 1000000;
    if (whole >> 64 != 0)
        return Fallback(out, value, std::chars_format::fixed, 6);
    if (std::signbit(v))
        *out++ = '-';
    out = std::to_chars(out, out + kNumberTextMax, static_cast<std::uint64_t>(whole)).ptr;
    *out++ = '.';
    return WriteDigits(out, static_cast<std::uint64_t>(scaled % 1000000), 6);
}

char* FormatInt(char* out, long value) {
    return std::to_chars(out, out + kNumberTextMax, value).ptr;
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r'); // isspace in the C locale
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether strtof could read a number whose first character after the blanks and a minus
// sign is c: a digit, a point, a sign, or the start of "inf", "infinity" or "nan".
bool MayStartFloat(char c) {
    return IsDigit(c) || c == '.' || c == '+' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
}

int DigitAt(const char* p) {
    return *p - '0';
}

constexpr float kFloatPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr int kShortDigits = 7;

// A decimal without a sign of at most seven significant digits and a power of ten of at
// most ten either way: both are exact floats, so one multiplication or division rounds the
// value once, as strtof rounds it. The end of the number, or null for another form.
const char* ParseShortDecimal(const char* p, float* value) {
    std::uint32_t digits = 0;
    int count = 0;
    int scale = 0;
    bool any = false;
    for (; *p == '0'; ++p)
        any = true;
    for (; IsDigit(*p); ++p, any = true) {
        if (count == kShortDigits)
            return nullptr;
        digits = digits * 10 + static_cast<std::uint32_t>(DigitAt(p));
        ++count;
    }
    if (*p == '.') {
        ++p;
        if (count == 0)
            for (; *p == '0'; ++p, any = true)
                --scale;
        for (; IsDigit(*p); ++p, any = true) {
            if (count == kShortDigits)
                return nullptr;
            digits = digits * 10 + static_cast<std::uint32_t>(DigitAt(p));
            ++count;
            --scale;
        }
    }
    if (!any)
        return nullptr;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        const bool negative = *e == '-';
        if (*e == '+' || *e == '-')
            ++e;
        if (IsDigit(*e)) { // else the exponent is not part of the number
            int x = 0;
            for (; IsDigit(*e); ++e)
                x = std::min(x * 10 + DigitAt(e), 100000);
            scale += negative ? -x : x;
            p = e;
        }
    }
    if (digits == 0) {
        *value = 0.0f;
        return p;
    }
    if (scale < -10 || scale > 10)
        return nullptr;
    const auto v = static_cast<float>(digits);
    *value = scale < 0 ? v / kFloatPowersOfTen[-scale] : v * kFloatPowersOfTen[scale];
    return p;
}

// The end of the run of characters a decimal number can be made of.
const char* NumberRunEnd(const char* p) {
    while (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E' || *p == '+' || *p == '-')
        ++p;
    return p;
}

} // namespace

const char* ParseFloat(const char* text, float* value) {
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    const char* q = *p == '-' ? p + 1 : p;
    if (!MayStartFloat(*q))
        return text;
    const bool plain = (IsDigit(*q) && !(q[0] == '0' && (q[1] == 'x' || q[1] == 'X'))) ||
                       (*q == '.' && IsDigit(q[1]));
    if (plain) {
        float v = 0.0f;
        if (const char* end = ParseShortDecimal(q, &v); end != nullptr) {
            *value = q == p ? v : -v;
            return end;
        }
        const std::from_chars_result r = std::from_chars(p, NumberRunEnd(q), v);
        if (r.ec == std::errc{}) {
            *value = v;
            return r.ptr;
        }
    }
    char* end = nullptr;
    const float v = strtof_l(text, &end, CNumbers());
    if (end != text)
        *value = v;
    return end;
}

const char* ParseLong(const char* text, long* value) {
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    const char* q = *p == '-' ? p + 1 : p;
    if (!IsDigit(*q) && *q != '+')
        return text;
    if (IsDigit(*q)) {
        const char* end = q;
        while (IsDigit(*end))
            ++end;
        long v = 0;
        const std::from_chars_result r = std::from_chars(p, end, v);
        if (r.ec == std::errc{}) {
            *value = v;
            return r.ptr;
        }
    }
    char* end = nullptr;
    const long v = strtol_l(text, &end, 10, CNumbers());
    if (end != text)
        *value = v;
    return end;
}

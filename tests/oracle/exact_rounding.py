"""Exact rounding of rationals to x87 extended precision and to IEEE double.

Every value is a Fraction; ext() rounds to a 64-bit significand and dbl() to a
53-bit one, both to nearest with ties to even, with gradual underflow and no
overflow (the values checked here stay far from it). sqrt_ext() is the
square root rounded once to extended, as the x87 FSQRT gives it.
"""
import math
from fractions import Fraction as F

EXTENDED_BITS, EXTENDED_MIN_EXPONENT = 64, -16382
DOUBLE_BITS, DOUBLE_MIN_EXPONENT = 53, -1022


def binary_exponent(a):
    """e with 2^e <= a < 2^(e+1), for a > 0."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while F(2) ** e > a:
        e -= 1
    while F(2) ** (e + 1) <= a:
        e += 1
    return e


def round_integer_half_even(m):
    whole = math.floor(m)
    rest = m - whole
    if rest > F(1, 2) or (rest == F(1, 2) and whole % 2):
        whole += 1
    return whole


def round_to(x, bits, min_exponent):
    x = F(x)
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    e = max(binary_exponent(abs(x)), min_exponent)
    unit = F(2) ** (e - (bits - 1))
    return sign * round_integer_half_even(abs(x) / unit) * unit


def ext(x):
    return round_to(x, EXTENDED_BITS, EXTENDED_MIN_EXPONENT)


def dbl(x):
    return round_to(x, DOUBLE_BITS, DOUBLE_MIN_EXPONENT)


def sqrt_rounded(x, bits, min_exponent):
    """sqrt(x) rounded once to a significand of `bits` bits; x >= 0."""
    x = F(x)
    if x == 0:
        return F(0)
    # sqrt(x) lies in [2^e, 2^(e+1)) with e = floor(binary_exponent(x) / 2).
    e = max(binary_exponent(x) // 2, min_exponent)
    unit = F(2) ** (e - (bits - 1))
    y = x / unit ** 2  # sqrt(x) / unit = sqrt(y)
    whole = math.isqrt(math.floor(y))  # floor(sqrt(y)), exactly
    # The nearest integer to sqrt(y): compare y with (whole + 1/2)^2.
    half_square = F(2 * whole + 1, 2) ** 2
    if y > half_square or (y == half_square and whole % 2):
        whole += 1
    return round_to(whole * unit, bits, min_exponent)


def sqrt_ext(x):
    """The x87 square root: rounded once to extended."""
    return sqrt_rounded(x, EXTENDED_BITS, EXTENDED_MIN_EXPONENT)


def sqrt_dbl(x):
    """The IEEE double square root: rounded once to double."""
    return sqrt_rounded(x, DOUBLE_BITS, DOUBLE_MIN_EXPONENT)


def hex_double(x):
    """A double's value as a C++ hexadecimal literal."""
    value = float(x)
    assert F(value) == x, "not a double: %r" % x
    mantissa, exponent = value.hex().split("p")
    return mantissa.rstrip("0").rstrip(".") + "p" + exponent


def next_double(x, toward):
    """The double after the double x in the direction of toward."""
    return F(math.nextafter(float(x), float(toward)))

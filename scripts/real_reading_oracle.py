#!/usr/bin/env python3
"""Exact emulation, with rational arithmetic, of how a real token is read:
digits accumulated as v = v*10 + d, each step rounded to 80-bit extended;
scaled by the product of three correctly rounded extended powers of ten;
rounded to double once. Used to derive the expected values of the reader's
tests independently of the C++ code.

    python3 scripts/real_reading_oracle.py 0.02 1e-2 9007199254740993
prints for each token the double the reader must store (as a C hex float)
and the correctly rounded double, with a mark where the two differ.
"""

import re
import sys
from fractions import Fraction


def round_binary(x, bits, min_exp, max_exp):
    """x rounded to `bits` significant bits, ties to even, with gradual
    underflow below 2**min_exp; None when the result overflows."""
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    e = max(e, min_exp)  # subnormals keep the quantum of the smallest normal
    quantum = Fraction(2) ** (e - bits + 1)
    q, r = divmod(x, quantum)
    half = quantum / 2
    if r > half or (r == half and q % 2 == 1):
        q += 1
    value = q * quantum
    if value >= Fraction(2) ** (max_exp + 1):
        return None
    return sign * value


def extended(x):
    return round_binary(x, 64, -16382, 16383)


def double(x):
    return round_binary(x, 53, -1022, 1023)


SYNTAX = re.compile(r"([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?\Z")


def read_real(token):
    """The double stored for `token`: a Fraction, 'inf', 'overflow' or
    'invalid'."""
    m = SYNTAX.match(token)
    if not m:
        return "invalid"
    sign, whole, frac, exp = m.group(1), m.group(2), m.group(3) or "", m.group(4)
    v = Fraction(0)
    for d in whole + frac:
        v = extended(v * 10)
        v = extended(v + int(d))
    e = (int(exp) if exp else 0) - len(frac)
    if e >= 5120:
        return "-inf" if sign == "-" else "inf"
    if e <= -5120:
        return Fraction(0)
    n = abs(e)
    p = extended(Fraction(10) ** (n % 32))
    p = extended(p * extended(Fraction(10) ** (32 * (n // 32 % 16))))
    if p is not None:
        p = extended(p * extended(Fraction(10) ** (512 * (n // 512))))
    if e >= 0:
        if p is None:
            return "overflow"
        r = extended(v * p)
    else:
        r = Fraction(0) if p is None else extended(v / p)
    if r is None:
        return "overflow"
    stored = double(r)
    if stored is None:
        return "overflow"
    return -stored if sign == "-" else stored


def hex_of(x):
    if not isinstance(x, Fraction):
        return x
    return float(x).hex()


def main():
    for token in sys.argv[1:]:
        read = read_real(token)
        line = "%-30s %s" % (token, hex_of(read))
        if isinstance(read, Fraction):
            try:
                best = double(Fraction(token))
            except ValueError:
                best = None
            if best is not None and best != read:
                line += "   (correctly rounded: %s)" % hex_of(best)
        print(line)


if __name__ == "__main__":
    main()

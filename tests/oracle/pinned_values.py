#!/usr/bin/env python3
"""The expectations of tests/axis_error_pins_test.cpp, worked out with exact
rationals.

The fast and the literal axis error kernel share their constants and their
extended-precision steps (core/axis_error/axis_error_rules.h), so comparing
them says nothing about those. The pins say it: each case below is computed
here from the rules themselves, every extended operation rounded to a 64-bit
significand and every stored value to a double (exact_rounding.py), and each
case is chosen so that a plausible slip in one rule (a division order, a
rounding point, a bound compared the wrong way) gives another result. The
script checks that claim: every slip in SLIPS must change at least one pinned
value, or it fails.

    pinned_values.py             prints the C++ tables
    pinned_values.py --write F   replaces the tables in F (between the markers)
    pinned_values.py --check F   fails if F holds other tables than these
    pinned_values.py --search    looks for new borderline cases (slow)

The inputs are fixed below, with a word on how each was found.
"""
import math
import os
import sys
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from axis_error_emulation import Rules  # noqa: E402
from exact_rounding import dbl, ext, hex_double, next_double, sqrt_dbl, sqrt_ext  # noqa: E402

BEGIN = "// --- begin: tests/oracle/pinned_values.py ---"
END = "// --- end: tests/oracle/pinned_values.py ---"

# Slips a developer could make in each rule. Each must change a pinned value.
class CoincidingAtTheBound(Rules):
    # As code would slip: the bound is the double 0.001 there.
    def coincides(self, dist):
        return dist <= dbl(self.coincidence)


class DirectionByDistTimes25(Rules):
    def direction(self, pos, grid, dist):
        return dbl(ext(ext(pos - grid) / ext(dist * 25)))


class DirectionFivesFirst(Rules):
    def direction(self, pos, grid, dist):
        return dbl(ext(ext(ext(ext(pos - grid) / 5) / 5) / dist))


class DirectionTimesFiveHundredths(Rules):
    def direction(self, pos, grid, dist):
        return dbl(ext(ext(ext(pos - grid) / dist) * ext(F(1, 25))))


class DirectionInDouble(Rules):
    def direction(self, pos, grid, dist):
        return dbl(dbl(dbl(dbl(pos - grid) / dist) / 5) / 5)


class DistanceRootRoundedFirst(Rules):
    def distance(self, grid, pos):
        d = [ext(g - p) for g, p in zip(grid, pos)]
        return dbl(ext(dbl(sqrt_ext(self.sum_of_squares(d))) / 5))


class DistanceDividedInsideTheRoot(Rules):
    def distance(self, grid, pos):
        d = [ext(g - p) for g, p in zip(grid, pos)]
        return dbl(sqrt_ext(ext(self.sum_of_squares(d) / 25)))


class DistanceInDouble(Rules):
    def distance(self, grid, pos):
        d = [dbl(g - p) for g, p in zip(grid, pos)]
        squares = [dbl(c * c) for c in d]
        return dbl(sqrt_dbl(dbl(dbl(squares[0] + squares[1]) + squares[2])) / 5)


class SquaresSummedFromZ(Rules):
    def sum_of_squares(self, d):
        squares = [ext(c * c) for c in d]
        return ext(ext(squares[2] + squares[1]) + squares[0])


class QuotientInDouble(Rules):
    def quotient(self, scale, spread):
        return dbl(scale / spread)


class NoSpreadBoundAsDouble(Rules):
    no_spread = dbl(F(1, 100000))


class CapAtFourNines(Rules):
    largest_computed = dbl(F(999999, 10000))


SLIPS = [CoincidingAtTheBound, DirectionByDistTimes25, DirectionFivesFirst, DirectionTimesFiveHundredths,
         DirectionInDouble, DistanceRootRoundedFirst, DistanceDividedInsideTheRoot, DistanceInDouble,
         SquaresSummedFromZ, QuotientInDouble, NoSpreadBoundAsDouble, CapAtFourNines]

# Two slips have no pin. Dist as the root times the extended 1/5 rounds to
# the same double as the root divided by 5: the two extended results differ
# only where r / 5 lies 0.4 ulp past an extended value, and that value is then
# never a double's midpoint (r / 5 in ulps is a multiple of 4/5). Dir divided
# by 25 at once instead of by 5 twice gave the same double for each of 6e8
# components of random points in a long double scan.

# Slips in a bound that cannot change any result need no pin. A bound that is
# no double can be compared with by < or by <= alike; and its nearest double
# can stand for it where that double lies on the side the comparison
# includes: below for <=, above for <. So it is for the coincidence bound
# 0.001 (<, its double lies above) and the largest computed value 99.999 (<=,
# its double lies below), not for 1e-5 (<=, its double lies above): that one
# is pinned (NoSpreadBoundAsDouble), as is <= with the double 0.001.
HARMLESS_BOUND_SLIPS = [
    ("0.001 compared by <= instead of <", F(1, 1000), "<", "<=", False),
    ("0.001 as its nearest double", F(1, 1000), "<", "<", True),
    ("99.999 compared by < instead of <=", F(99999, 1000), "<=", "<", False),
    ("99.999 as its nearest double", F(99999, 1000), "<=", "<=", True),
    ("1e-5 compared by < instead of <=", F(1, 100000), "<=", "<", False),
]


def compare(value, op, bound):
    return value < bound if op == "<" else value <= bound


def harmless(bound, op, slipped_op, as_double):
    """Whether every double compares with the bound alike both ways: only
    the two doubles around the bound can tell."""
    nearest = dbl(bound)
    other = next_double(nearest, 0 if nearest > bound else 1)
    slipped_bound = nearest if as_double else bound
    return all(compare(d, op, bound) == compare(d, slipped_op, slipped_bound) for d in (nearest, other))


# --- The cases ----------------------------------------------------------------
# Geometries at grid point (0, 0, 0) of a grid of 1: (name, error scale,
# points). The test runs them on both kernels and compares Dist, Dir and the
# three values bit for bit.

def spread_of_mirrored_pair(h):
    """The Y spread at (0, 0, 0) of the points (100, h, 0) and (100, -h, 0)."""
    rules = Rules()
    _, dirs, _ = rules.at_grid_point(1, [(100, h, 0), (100, -h, 0)])
    return rules.difference(dirs[0][1], dirs[1][1])


# The cases are fixed here; whether each one catches its slips is checked on
# every run (check_slips), so it does not matter how they were found: --search
# finds the ones with small integers and quarters, the decimal ones came from
# a scan of random points in long double.

# The h for which that spread is the double nearest 1e-5 (just above the
# exact decimal, so a spread), and the h of the double below.
SPREAD_AT_BOUND_H = 0.0025000000007812506
SPREAD_BELOW_BOUND_H = 0.00250000000078125

# Integer points whose Dir component along an axis changes its last bit with
# the order of the divisions: by Dist * 25 (and times 0.04) at (15, 8, 12),
# by 5 twice before Dist at (15, 1, 6).
ORDER_SENSITIVE = [
    ("x", (15, 8, 12)),
    ("y", (8, 15, 12)),
    ("z", (12, 8, 15)),
    ("x", (15, 1, 6)),
]

# Points whose Dist changes with its rounding points: the root rounded to
# double first, or everything in double (a quarter point); the division by 25
# inside the root; the squares summed from z.
DISTANCE_SENSITIVE = [
    (0, 0.25, 0.5),
    (10.05, -12.31, 0.19),
    (-10.63, -15.72, 0.17),
]

# Error scales whose quotient by 0.4 rounds through extended precision to
# another double than straight to double.
DOUBLE_ROUNDED_SCALES = [0.4003, 1.5995]


def geometry_cases():
    below, at, above = coincidence_offsets()
    cases = [
        ("scaled distance just below 0.001: coincides", 0.02, [(below, 0, 0), (10, 0, 0)]),
        ("scaled distance exactly the double 0.001: does not coincide", 0.02, [(at, 0, 0), (10, 0, 0)]),
        ("scaled distance just above 0.001: does not coincide", 0.02, [(above, 0, 0), (10, 0, 0)]),
    ]
    for axis, point in ORDER_SENSITIVE:
        # A second point with a zero component along the axis makes the
        # spread the component itself.
        other = (0, 0, 8) if axis != "z" else (8, 0, 0)
        cases.append(("Dir along %s of %s divided by Dist, 5 and 5 in turn" % (axis, point), 0.02, [point, other]))
    for point in DISTANCE_SENSITIVE:
        cases.append(("Dist of %s rounded once, after the root and the division by 5" % (point,), 0.02,
                      [point, (0, 0, 8)]))
    for h, what in ((SPREAD_AT_BOUND_H, "the double nearest 1e-5 counts as a spread"),
                    (SPREAD_BELOW_BOUND_H, "the double below 1e-5 counts as none")):
        cases.append(("Y spread " + what, 0.0009, [(100, h, 0), (100, -h, 0)]))
    for scale, what in cap_scales():
        cases.append(("X spread 0.4, " + what, scale, [(-5, 0, 0), (5, 0, 0)]))
    for scale in DOUBLE_ROUNDED_SCALES:
        cases.append(("X spread 0.4, %s / 0.4 rounded through extended" % scale, scale, [(-5, 0, 0), (5, 0, 0)]))
    return cases


def coincidence_offsets():
    """The offsets along X whose Dist is the double below 0.001, the double
    0.001 itself and the double above."""
    rules = Rules()
    bound = dbl(F(1, 1000))
    at = 0.005
    assert rules.distance([F(0)] * 3, [F(at), F(0), F(0)]) == bound
    below = at
    while rules.distance([F(0)] * 3, [F(below), F(0), F(0)]) >= bound:
        below = math.nextafter(below, 0)
    above = at
    while rules.distance([F(0)] * 3, [F(above), F(0), F(0)]) <= bound:
        above = math.nextafter(above, 1)
    return below, at, above


def cap_scales():
    """Error scales giving, at an X spread of 0.4, the largest double not
    above 99.999 (stored), the next double (capped), and a value between
    99.999 and 99.9999 (capped)."""
    rules = Rules()
    spread = dbl(F(4, 10))
    largest = dbl(F(99999, 1000))
    if largest > F(99999, 1000):
        largest = next_double(largest, 0)
    found = {}
    scale = float(dbl(largest * spread))
    for _ in range(64):
        q = rules.quotient(F(scale), spread)
        if q == largest:
            found.setdefault("largest", scale)
        if q == next_double(largest, 200):
            found.setdefault("next", scale)
        scale = math.nextafter(scale, 100)
    assert "largest" in found and "next" in found, found
    return [(found["largest"], "the largest double not above 99.999 is stored"),
            (found["next"], "the next double above 99.999 is capped"),
            (39.9998, "99.9995 is capped")]


# PointDistance(a, b) for grid points a and any b.
def distance_cases():
    cases = [((0, 0, 0), p) for p in DISTANCE_SENSITIVE]
    cases += [((4, 7, 1), (4.2, 7.1, 0.9)), ((0, 0, 0), (1, 1, 1))]
    return cases


# AxisErrorFromSpread(scale, spread): the exact decimal 1e-5 and the caps.
def quotient_cases():
    near = dbl(F(1, 100000))
    return [
        (0.0009, float(near)),
        (0.0009, math.nextafter(float(near), 0)),
        (-0.02, float(near)),
        (0.02, 0.4),
        (0.4003, 0.4),
        (1.5995, 0.4),
        (39.9996, 0.4),
        (9.9998, 0.1),
    ]


# --- Output -------------------------------------------------------------------

def cpp_double(x):
    """An expectation: the exact double in hexadecimal."""
    return hex_double(F(x))


def cpp_point(p):
    return "{" + ", ".join(cpp_double(F(c)) for c in p) + "}"


def cpp_input(x):
    """An input: the shortest decimal that reads as the double."""
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def cpp_input_point(p):
    return "{" + ", ".join(cpp_input(c) for c in p) + "}"


def geometry_table(rules):
    lines = ["const TPinnedGeometry PinnedGeometries[] = {"]
    for name, scale, points in geometry_cases():
        dists, dirs, values = rules.at_grid_point(F(scale), points)
        lines.append('    {"%s",' % name)
        lines.append("     %s," % cpp_input(scale))
        lines.append("     {%s}," % ", ".join(cpp_input_point(p) for p in points))
        lines.append("     {%s}," % ", ".join(cpp_double(d) for d in dists))
        lines.append("     {%s}," % ", ".join(cpp_point(d) for d in dirs))
        lines.append("     %s}," % cpp_point(values))
    lines.append("};")
    return lines


def distance_table(rules):
    lines = ["const TPinnedDistance PinnedDistances[] = {"]
    for a, b in distance_cases():
        value = rules.distance([F(c) for c in a], [F(c) for c in b])
        lines.append("    {%s, %s, %s}," % (cpp_input_point(a), cpp_input_point(b), cpp_double(value)))
    lines.append("};")
    return lines


def quotient_table(rules):
    lines = ["const TPinnedQuotient PinnedQuotients[] = {"]
    for scale, spread in quotient_cases():
        value = rules.value(F(scale), F(spread))
        lines.append("    {%s, %s, %s}," % (cpp_input(scale), cpp_input(spread), cpp_double(value)))
    lines.append("};")
    return lines


def tables(rules):
    return "\n".join([BEGIN] + geometry_table(rules) + [""] + distance_table(rules) + [""] +
                     quotient_table(rules) + [END])


def check_slips():
    """Every slip changes some pinned value; returns the lines that say which."""
    pinned = tables(Rules())
    report = []
    for slip in SLIPS:
        if tables(slip()) == pinned:
            raise SystemExit("pinned_values.py: no pin catches the slip " + slip.__name__)
        report.append("caught: " + slip.__name__)
    for what, bound, op, slipped_op, as_double in HARMLESS_BOUND_SLIPS:
        if not harmless(bound, op, slipped_op, as_double):
            raise SystemExit("pinned_values.py: not harmless after all: " + what)
        report.append("harmless: " + what)
    return report


def replace_block(text, block):
    start, end = text.index(BEGIN), text.index(END) + len(END)
    return text[:start] + block + text[end:]


# --- Search -------------------------------------------------------------------

def search():
    rules = Rules()
    origin = [F(0)] * 3

    def report(title, hits):
        print(title)
        for slip, found in hits.items():
            print("  %s: %s" % (slip, found[:6]))

    hits = {s.__name__: [] for s in (DirectionByDistTimes25, DirectionFivesFirst, DirectionTimesFiveHundredths,
                                     DirectionInDouble)}
    for a in range(-20, 21):
        for b in range(-20, 21):
            for c in range(-20, 21):
                pos = [F(a), F(b), F(c)]
                dist = rules.distance(origin, pos)
                if dist == 0:
                    continue
                for axis in range(3):
                    right = rules.direction(pos[axis], F(0), dist)
                    for name in hits:
                        if globals()[name]().direction(pos[axis], F(0), dist) != right:
                            hits[name].append(("xyz"[axis], (a, b, c)))
    report("Dir components whose last bit depends on the order:", hits)

    hits = {s.__name__: [] for s in (DistanceRootRoundedFirst, DistanceDividedInsideTheRoot, DistanceInDouble,
                                     SquaresSummedFromZ)}
    for a in range(0, 13):
        for b in range(0, 13):
            for c in range(0, 13):
                pos = [F(a) / 4, F(b) / 4, F(c) / 4]
                right = rules.distance(origin, pos)
                for name in hits:
                    if globals()[name]().distance(origin, pos) != right:
                        hits[name].append((a / 4, b / 4, c / 4))
    report("Dist depending on its rounding points:", hits)

    print("Error scales s with s / 0.4 rounded differently through extended:")
    spread = dbl(F(4, 10))
    found = []
    for s in range(1, 20000):
        scale = F(s, 10000)
        if rules.quotient(dbl(scale), spread) != QuotientInDouble().quotient(dbl(scale), spread):
            found.append(float(dbl(scale)))
    print("  ", found[:10])

    print("h for a Y spread at the double nearest 1e-5:")
    near = dbl(F(1, 100000))
    low, high = 0.002, 0.003
    for _ in range(60):
        middle = (low + high) / 2
        if spread_of_mirrored_pair(middle) < near:
            low = middle
        else:
            high = middle
    h = low
    for _ in range(40):
        h = math.nextafter(h, 0)
    for _ in range(80):
        spread = spread_of_mirrored_pair(h)
        if spread == near:
            print("   at the double nearest 1e-5:", repr(h))
        elif spread == next_double(near, 0):
            print("   at the double below:", repr(h))
        h = math.nextafter(h, 1)


def main(argv):
    if argv[1:2] == ["--search"]:
        search()
        return 0
    block = tables(Rules())
    report = check_slips()
    if argv[1:2] == ["--write"]:
        path = argv[2]
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(replace_block(text, block))
        print("\n".join(report))
        return 0
    if argv[1:2] == ["--check"]:
        with open(argv[2]) as f:
            text = f.read()
        if replace_block(text, block) != text:
            print("pinned_values.py: the tables in %s are not the ones this script computes" % argv[2])
            return 1
        print("\n".join(report))
        return 0
    print(block)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

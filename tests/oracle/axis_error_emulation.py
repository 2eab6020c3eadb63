"""The axis error at one grid point, emulated exactly from its rules.

Dist is the root of the sum of squares divided by 5, each step in extended
precision and rounded to double once; a point closer than 0.001 coincides and
gets the fixed direction 0.04; otherwise each Dir component is Pos - GridPoint
divided by Dist, then by 5 and by 5 again, in extended precision and rounded
to double once; the spread of an axis is the largest pairwise difference,
rounded to double; the value is ErrorScale / spread rounded through extended
to double, 99.9999 for a spread at or below the exact decimal 1e-5 and for
anything above 99.999.

Each step is a method, so that a test can swap one for a slip and see which
results change.
"""
from fractions import Fraction as F

from exact_rounding import dbl, ext, sqrt_ext

CAP = dbl(F(999999, 10000))
DIRECTION_OF_COINCIDING = dbl(F(4, 100))


class Rules:
    """The axis error by its rules: Dist, Dir, the spread and the value."""

    coincidence = F(1, 1000)
    no_spread = F(1, 100000)
    largest_computed = F(99999, 1000)

    def sum_of_squares(self, d):
        squares = [ext(c * c) for c in d]
        return ext(ext(squares[0] + squares[1]) + squares[2])

    def distance(self, grid, pos):
        d = [ext(g - p) for g, p in zip(grid, pos)]
        return dbl(ext(sqrt_ext(self.sum_of_squares(d)) / 5))

    def coincides(self, dist):
        return dist < self.coincidence

    def direction(self, pos, grid, dist):
        return dbl(ext(ext(ext(ext(pos - grid) / dist) / 5) / 5))

    def difference(self, a, b):
        return dbl(abs(ext(a - b)))

    def quotient(self, scale, spread):
        return dbl(ext(scale / spread))

    def value(self, scale, spread):
        if spread <= self.no_spread:
            return CAP
        value = self.quotient(scale, spread)
        return value if value <= self.largest_computed else CAP

    def at_grid_point(self, scale, points, grid=(0, 0, 0)):
        """Dist and Dir of every point and the three values at one grid point."""
        grid = [F(g) for g in grid]
        dists, dirs = [], []
        for pos in points:
            pos = [F(c) for c in pos]
            dist = self.distance(grid, pos)
            dists.append(dist)
            if self.coincides(dist):
                dirs.append([DIRECTION_OF_COINCIDING] * 3)
            else:
                dirs.append([self.direction(pos[c], grid[c], dist) for c in range(3)])
        values = []
        for axis in range(3):
            spread = F(0)
            for s in range(len(dirs)):
                for t in range(s):
                    diff = self.difference(dirs[s][axis], dirs[t][axis])
                    if not spread >= diff:
                        spread = diff
            values.append(self.value(F(scale), spread))
        return dists, dirs, values

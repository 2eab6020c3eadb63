"""Cross-check of whole runs against an independent emulation.

Runs axismap-run on generated inputs and compares every slice file byte for
byte, and every value of its .vti file bit for bit, with an emulation written
with exact fractions (axis_error_emulation.py): each extended operation
rounded to a 64-bit significand, each stored value to a double, and the
two-stage decimal rounding done on the exact value. Coordinates are plain
decimals, whose reading the emulation follows step by step.

The first runs are fixed borderline layouts: points at exactly the scaled
distance 0.001 (0.005 grid units) from grid points and just inside it,
direction components whose last bit depends on the order of the divisions,
spreads at the no-spread bound and values at the cap. Random layouts follow.
The .vti check sees what four decimals hide: a last bit.

Usage: oracle_check.py AXISMAP_RUN [RANDOM_RUNS]
"""
import math, os, random, re, struct, subprocess, sys, tempfile
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from axis_error_emulation import Rules  # noqa: E402
from exact_rounding import dbl as D, ext as X  # noqa: E402


def read_real(tok):
    # digits accumulation emulation for plain decimals like "-12.5", "0.02"
    neg = tok.startswith('-'); t = tok.lstrip('+-')
    ip, _, fp = t.partition('.')
    v = F(0)
    for ch in ip + fp: v = X(X(v*10) + int(ch))
    e = len(fp)
    p = F(10)**e   # exact for small e (<=27)
    r = X(v / p)
    return D(-r if neg else r)

def run(lines):
    n = int(lines[1].split()[0]); scale = read_real(lines[2].split()[0]); k = int(lines[3].split()[0])
    pts = [[read_real(t) for t in lines[4+s].split()[:3]] for s in range(k)]
    rules = Rules()
    grid = [[[[None]*n for _ in range(n)] for _ in range(n)] for _ in range(3)]
    for i in range(n):
        for j in range(n):
            for kk in range(n):
                _, _, values = rules.at_grid_point(scale, pts, (i, j, kk))
                for c in range(3):
                    grid[c][i][j][kk] = values[c]
    return n, grid

def fmt(v):
    neg = v < 0; a = abs(v)
    Dd = 17 if a < 16 else 16
    q = a*10**Dd; fl = math.floor(q); r = q-fl
    if r > F(1,2) or (r == F(1,2) and fl % 2): fl += 1
    r4, rem = divmod(fl, 10**(Dd-4))
    if rem >= 5*10**(Dd-5): r4 += 1
    s = "%d.%04d" % (r4//10000, r4 % 10000)
    return (('-' if neg else '') + s).rjust(8)


def random_input(r):
    n = r.choice([1, 2, 3, 4, 5, 6])
    k = r.choice([0, 1, 2, 3, 5, 8])
    scale = r.choice(['0.02', '0.5', '1.25', '-0.3', '0', '3.75', '.0001'])
    lines = ['cross-check', str(n), scale, str(k)]
    for _ in range(k):
        coords = []
        for _ in range(3):
            off = r.choice(['', '.004', '.006', '.5', '.25', '.0001', '.003', '.999'])
            coords.append(str(r.randint(-3, n + 2)) + off)
        lines.append(' '.join(coords))
    return lines


# Borderline layouts, each a whole input after its title: grid size, error
# scale, points. A point's borderline component matters where it is the
# largest or the smallest of its axis, so most have one partner only.
BORDERLINE_INPUTS = [
    # 0.005 grid units from a grid point is the scaled distance 0.001 itself,
    # which does not count as coinciding; 0.0049999 and 3-4-5 offsets lie
    # around it.
    ('exact distance 0.005', '1', '0.02', ['0.005 0 0', '10 0 0']),
    ('distance 0.0049999', '1', '0.02', ['0.0049999 0 0', '10 0 0']),
    ('exact distance 0.005 from several grid points', '3', '0.02',
     ['0.005 0 0', '1 0.005 1', '2 2 1.995', '2 -0.005 0', '0 1 10']),
    ('distance 0.0049999 from several grid points', '3', '0.02',
     ['0.0049999 0 0', '1 0.0049999 1', '2 2 1.9950001', '1 1 -0.0049999', '0 1 10']),
    ('3-4-5 offsets near 0.005', '2', '0.5', ['0.003 0.004 0', '1.004 0 0.997', '1 1.003 1.004', '-8 3 1']),
    # Direction components whose last bit depends on the order of the
    # divisions (by Dist * 25, or by 5 twice first): x of (15, 8, 12) and of
    # (15, 1, 6), from (0, 0, 0) and from a grid step away; the partner's
    # component along that axis is 0.
    ('x near a tie', '1', '0.02', ['15 8 12', '0 0 8']),
    ('y near a tie, a step away', '2', '0.02', ['9 16 13', '1 1 9']),
    ('z near a tie', '1', '0.02', ['12 8 15', '8 0 0']),
    ('x near another tie', '1', '0.02', ['15 1 6', '0 0 8']),
    # Dist depending on where it is rounded.
    ('distance near a tie', '1', '0.02', ['0 0.25 0.5', '0 0 8']),
    ('decimal distance near a tie', '1', '0.02', ['10.05 -12.31 0.19', '0 0 8']),
    ('another decimal distance near a tie', '1', '0.02', ['-10.63 -15.72 0.17', '0 0 8']),
    # The Y spread at (0, 0, 0) is the double nearest 1e-5 (a spread) for the
    # first h and the double below it (none) for the second.
    ('spread at the no-spread bound', '1', '0.0009',
     ['100 0.0025000000007812506 0', '100 -0.0025000000007812506 0']),
    ('spread below the no-spread bound', '1', '0.0009',
     ['100 0.00250000000078125 0', '100 -0.00250000000078125 0']),
    # X spread 0.4 at (5, 0, 0): the largest double not above 99.999 and the
    # next one, which is capped.
    ('value at the cap', '6', '39.9996', ['0 0 0', '10 0 0']),
    ('value just above the cap', '6', '39.99960000000001', ['0 0 0', '10 0 0']),
]


def borderline_input(case):
    name, n, scale, points = case
    return [name, n, scale, str(len(points))] + points


def vti_arrays(path):
    """The Float64 point arrays of a .vti file written with raw appended
    data, by name."""
    with open(path, 'rb') as f:
        data = f.read()
    start = data.index(b'<AppendedData encoding="raw">')
    base = data.index(b'_', start) + 1
    order = '<' if b'byte_order="LittleEndian"' in data[:start] else '>'
    arrays = {}
    for name, offset in re.findall(rb'<DataArray type="Float64" Name="(\w+)"[^>]*offset="(\d+)"', data[:start]):
        at = base + int(offset)
        (length,) = struct.unpack_from(order + 'Q', data, at)
        arrays[name.decode()] = struct.unpack_from(order + '%dd' % (length // 8), data, at + 8)
    return arrays, order


def compare_vti(n, grid, folder):
    arrays, order = vti_arrays(os.path.join(folder, 'grid.vti'))
    bad = []
    for c, name in enumerate('XYZ'):
        got = arrays.get(name, ())
        # VTK's point order: i fastest, then j, then k.
        want = [grid[c][i][j][kk] for kk in range(n) for j in range(n) for i in range(n)]
        if len(got) != len(want) or any(struct.pack(order + 'd', g) != struct.pack(order + 'd', float(w))
                                        for g, w in zip(got, want)):
            bad.append('grid.vti ' + name)
    return bad


def compare(lines, folder):
    n, grid = run(lines)
    bad = compare_vti(n, grid, folder) if n > 0 else []
    for c, letter in enumerate('XYZ'):
        for kk in range(n):
            want = ''.join('%3d%4d%s\r\n' % (i, j, fmt(grid[c][i][j][kk]))
                           for i in range(n) for j in range(n))
            with open(os.path.join(folder, '%s%03d.txt' % (letter, kk)), 'rb') as f:
                got = f.read().decode()
            if got != want:
                bad.append('%s%03d.txt' % (letter, kk))
    return bad


def main():
    runner = os.path.abspath(sys.argv[1])
    random_runs = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    r = random.Random(20261214)
    inputs = [borderline_input(case) for case in BORDERLINE_INPUTS]
    inputs += [random_input(r) for _ in range(random_runs)]
    failures = 0
    for case, lines in enumerate(inputs):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'Input.txt'), 'w') as f:
                f.write('\n'.join(lines) + '\n')
            done = subprocess.run([runner, '--quiet', '--vti', 'grid.vti'], cwd=folder, capture_output=True,
                                  text=True)
            bad = ['exit %d: %s' % (done.returncode, done.stderr.strip())] if done.returncode else compare(lines, folder)
        if bad:
            failures += 1
            print('case %d differs (%s) for input:\n  %s' % (case, ', '.join(bad[:5]), '\n  '.join(lines)))
    print('cross-check: %d runs matched, %d differed' % (len(inputs) - failures, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

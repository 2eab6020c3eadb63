"""Cross-check of whole runs against an independent emulation.

Runs axismap-run on small generated inputs and compares every slice file byte
for byte with an emulation written with exact fractions: each extended
operation rounded to a 64-bit significand, each stored value to a double, and
the two-stage decimal rounding done on the exact value. Coordinates are plain
decimals with few digits, whose reading the emulation follows step by step.

Usage: oracle_check.py AXISMAP_RUN [RUNS]
"""
import math, os, random, subprocess, sys, tempfile
from fractions import Fraction as F

def rnd(x, bits):
    if x == 0: return F(0)
    s = -1 if x < 0 else 1; a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while F(2)**e > a: e -= 1
    while F(2)**(e+1) <= a: e += 1
    emin = -1022 if bits == 53 else -16382
    e = max(e, emin)
    scale = F(2)**(bits-1-e)
    m = a*scale; fl = math.floor(m); r = m-fl
    if r > F(1,2) or (r == F(1,2) and fl % 2): fl += 1
    return s*F(fl)/scale
X = lambda v: rnd(v, 64)
D = lambda v: rnd(v, 53)

def sqrt64(x):
    if x == 0: return F(0)
    # find e with 2^(2e) <= x roughly; compute floor(sqrt(x)*2^s) for s large
    s = 200
    n = x * F(2)**(2*s)
    y = math.isqrt(n.numerator // n.denominator)
    # refine to exact floor
    while F(y+1)**2 <= n: y += 1
    while F(y)**2 > n: y -= 1
    cand = F(y, 2**s)  # within 2^-200 below; round to 64 bits
    r = X(cand)
    # cand is below true by < 2^-200; ties impossible for irrational; for exact squares cand exact
    return r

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
    grid = [[[[None]*n for _ in range(n)] for _ in range(n)] for _ in range(3)]
    for i in range(n):
        for j in range(n):
            for kk in range(n):
                g = [F(i), F(j), F(kk)]
                dirs = []
                for p in pts:
                    d = [X(g[c]-p[c]) for c in range(3)]
                    ss = X(X(X(d[0]*d[0]) + X(d[1]*d[1])) + X(d[2]*d[2]))
                    dist = D(X(sqrt64(ss)/5))
                    if dist < F(1,1000): dirs.append([D(F(4,100))]*3)
                    else: dirs.append([D(X(X(X(X(p[c]-g[c])/dist)/5)/5)) for c in range(3)])
                for c in range(3):
                    sp = F(0)
                    for s in range(len(dirs)):
                        for t in range(s):
                            diff = D(abs(X(dirs[s][c]-dirs[t][c])))
                            if not sp >= diff: sp = diff
                    if sp <= F(1,100000): val = D(F(999999,10000))
                    else:
                        val = D(X(scale/sp))
                        if not val <= F(99999,1000): val = D(F(999999,10000))
                    grid[c][i][j][kk] = val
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


def compare(lines, folder):
    n, grid = run(lines)
    bad = []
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
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    r = random.Random(20261214)
    failures = 0
    for case in range(runs):
        lines = random_input(r)
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'Input.txt'), 'w') as f:
                f.write('\n'.join(lines) + '\n')
            done = subprocess.run([runner], cwd=folder, capture_output=True, text=True)
            bad = ['exit %d: %s' % (done.returncode, done.stderr.strip())] if done.returncode else compare(lines, folder)
        if bad:
            failures += 1
            print('case %d differs (%s) for input:\n  %s' % (case, ', '.join(bad[:5]), '\n  '.join(lines)))
    print('cross-check: %d runs matched, %d differed' % (runs - failures, failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())

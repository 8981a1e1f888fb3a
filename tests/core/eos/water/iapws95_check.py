#!/usr/bin/python3
"""The core's IAPWS-95 against Debian's python3-iapws.

Both implement IAPWS-95 (Wagner & Pruss 2002, J. Phys. Chem. Ref. Data 31,
387); python3-iapws is an independent reading of the same coefficients.
Asks iapws95_values (the program named as the first argument) for stable
densities on a random (T, p) grid over 0-1000 deg C and 1 bar-10 kbar, the
Maxwell saturation from the triple point to just below Tc, and the
saturation temperature, and compares them.

Exit status 0 when all agree, 1 when one does not, 77 (skipped) when
python3-iapws is missing outside CI.
"""
import random
import sys

from python_iapws import import_iapws95, program_fields

IAPWS95 = import_iapws95()

# python3-iapws solves (T, p) and the saturation with SciPy's fsolve to
# about 1e-9; its n14 has one digit fewer than the release's, a change of
# 2e-13 in phi^r. These limits are well above both and well below any fault.
DENSITY_LIMIT = 2e-8
SATURATION_LIMIT = 2e-8


def core_values(program, queries):
    return [[float(f) for f in fields] for fields in program_fields(program, queries)]


def main():
    program = sys.argv[1]
    rng = random.Random(95)
    failures = []
    worst = {}

    def check(what, got, expected, limit):
        dev = abs(got / expected - 1)
        key = what.split(" ")[0]
        worst[key] = max(worst.get(key, 0.0), dev)
        if not dev <= limit:
            failures.append("%s: ours %.12g, python3-iapws %.12g" % (what, got, expected))

    water = IAPWS95()
    points = [(rng.uniform(273.16, 1273.15), 10 ** rng.uniform(-1, 3)) for _ in range(160)]
    # The band where a start value from IF97 fails, and near the critical point.
    points += [(rng.uniform(273.16, 873.15), rng.uniform(100, 170)) for _ in range(40)]
    points += [(rng.uniform(640, 660), rng.uniform(20, 26)) for _ in range(40)]
    rows = core_values(program, ["d %r %r" % p for p in points])
    for (t, p), row in zip(points, rows):
        check("density at %.6f K, %.6f MPa" % (t, p), row[0], IAPWS95(T=t, P=p).rho, DENSITY_LIMIT)

    temps = [273.16 + i * (647.0 - 273.16) / 80 for i in range(81)] + [647.05, 647.09]
    rows = core_values(program, ["s %r" % t for t in temps])
    for t, row in zip(temps, rows):
        rho_l, rho_v, p_kpa = water._saturation(t)
        check("ps at %.4f K" % t, row[0], p_kpa / 1000.0, SATURATION_LIMIT)
        check("rho' at %.4f K" % t, row[1], rho_l, SATURATION_LIMIT)
        check("rho'' at %.4f K" % t, row[2], rho_v, SATURATION_LIMIT)
    # Above the triple point: python3-iapws's ps there is a hair below ours,
    # outside the line.
    rows = core_values(program, ["t %r" % (water._saturation(t)[2] / 1000.0) for t in temps[1:]])
    for t, row in zip(temps[1:], rows):
        check("Tsat at %.4f K" % t, row[0], t, 1e-9)

    print("largest relative deviations from python3-iapws:")
    for key, dev in sorted(worst.items()):
        print("  %-8s %.2e" % (key, dev))
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The pure-water limit of the heating-stage equations against IAPWS-95.

Runs the core's values (heating_values, the program named as the first
argument) at zero salinity and compares them with IAPWS-95 as Debian's
python3-iapws computes it (Wagner & Pruss 2002, J. Phys. Chem. Ref. Data 31,
387): saturated-liquid density, saturation pressure, the isochore's slope and
the trapping temperature on the isochore. Each comparison holds where the
heating rules give the value without a caution (or with the caution whose
size it checks), so a rule bound that moved would show here.

Exit status 0 when all hold, 1 when one fails, 77 (skipped) when
python3-iapws is missing outside CI.
"""
import sys

from python_iapws import import_iapws95, program_fields

WATER = import_iapws95()()
KELVIN = 273.15


def saturation(th):
    """Saturated-liquid density (g/cm3) and pressure (bar) at th (deg C)."""
    rho_liquid, _, p_kpa = WATER._saturation(th + KELVIN)
    return rho_liquid / 1000.0, p_kpa / 100.0


def pressure(rho_gcm3, t):
    """Single-phase pressure (bar) at a density and a temperature (deg C)."""
    return WATER._Helmholtz(rho_gcm3 * 1000.0, t + KELVIN)["P"] / 100.0


def isochore_temperature(rho_gcm3, th, p):
    """Temperature (deg C) where the isochore from th reaches p (bisection)."""
    low, high = th, th + 1000.0
    for _ in range(40):
        mid = (low + high) / 2
        if pressure(rho_gcm3, mid) < p:
            low = mid
        else:
            high = mid
    return (low + high) / 2


def core_values(program, queries):
    rows = []
    for f in program_fields(program, ["0 %r %r" % q for q in queries]):
        rows.append({"density": float(f[0]), "ph": float(f[1]), "slope": float(f[2]),
                     "trap_t": float(f[3]), "density_uncertain": f[4] == "1",
                     "near_critical": f[5] == "1", "isochore_low": f[6] == "1",
                     "isochore_near_tc": f[7] == "1"})
    return rows


def main():
    program = sys.argv[1]
    failures = []

    def check(what, deviation, limit):
        if not abs(deviation) <= limit:
            failures.append("%s: %.4g, limit %.4g" % (what, deviation, limit))

    # Density and pressure at Th, from 1 deg C to just below the critical point.
    ths = [float(t) for t in range(1, 374)]
    rows = core_values(sys.argv[1], [(t, 1000.0) for t in ths])
    worst = {"density": 0.0, "density_2pc": 0.0, "ph": 0.0}
    for th, row in zip(ths, rows):
        rho, psat = saturation(th)
        if not row["near_critical"]:
            dev = row["density"] / rho - 1
            key = "density_2pc" if row["density_uncertain"] else "density"
            check("density at %g deg C" % th, dev, 0.02 if row["density_uncertain"] else 0.01)
            worst[key] = max(worst[key], abs(dev), key=abs)
        if th >= 5:
            dev = row["ph"] / psat - 1
            check("Ph at %g deg C" % th, dev, 0.01)
            worst["ph"] = max(worst["ph"], abs(dev))

    # The slope of the linear isochore is a secant: it matches the local
    # slope of IAPWS-95 only around 200 deg C.
    worst_slope = 0.0
    slope_ths = [float(t) for t in range(195, 224)]
    for th, row in zip(slope_ths, core_values(program, [(t, 1000.0) for t in slope_ths])):
        rho, _ = saturation(th)
        h = 0.01
        local = (pressure(rho, th + h) - pressure(rho, th - h)) / (2 * h)
        dev = row["slope"] / local - 1
        check("slope at %g deg C" % th, dev, 0.01)
        worst_slope = max(worst_slope, abs(dev))

    # What the user reads: the trapping temperature. Wherever the isochore
    # has no caution it is within 7 deg C up to 1 kbar; at 2 kbar within 7
    # deg C up to Th = 250 and then up to 15 deg C as Th nears Tc - 75.
    worst_trap = {1000.0: 0.0, 2000.0: 0.0}
    queries = [(float(th), p) for th in range(100, 300, 10) for p in (500.0, 1000.0, 2000.0)]
    for (th, p), row in zip(queries, core_values(program, queries)):
        if row["isochore_low"] or row["isochore_near_tc"]:
            failures.append("Th %g has an isochore caution" % th)
            continue
        rho, _ = saturation(th)
        dev = row["trap_t"] - isochore_temperature(rho, th, p)
        check("trapping T at Th %g, %g bar" % (th, p), dev, 7.0 if p <= 1000 else 16.0)
        key = 1000.0 if p <= 1000 else 2000.0
        worst_trap[key] = max(worst_trap[key], abs(dev))

    print("largest deviations from IAPWS-95 (pure water):")
    print("  density, no caution (1 to %g deg C):  %.3f %%" % (
        max(t for t, r in zip(ths, rows) if not r["density_uncertain"]), 100 * worst["density"]))
    print("  density, 2%% caution (to Tc - 30):    %.3f %%" % (100 * abs(worst["density_2pc"])))
    print("  Ph, 5 to 373 deg C:                   %.3f %%" % (100 * worst["ph"]))
    print("  isochore slope, 195 to 223 deg C:     %.3f %%" % (100 * worst_slope))
    print("  trapping T, Th 100 to 290, <= 1 kbar: %.2f deg C" % worst_trap[1000.0])
    print("  trapping T, Th 100 to 290, 2 kbar:    %.2f deg C" % worst_trap[2000.0])
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

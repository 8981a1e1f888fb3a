#!/usr/bin/python3
"""The batch computation of quenwell-batch written with pandas and numpy, as
the yardstick for bench/batch_vs_pandas.sh.

Usage: batch_pandas.py IN.csv OUT.csv

Reads a comma-separated table with Tm-HH and Tm-ice columns, applies the five
range rules, computes XNaCl, the salinity on its branch, NaCl_wt% and
CaCl2_wt%, and writes every input column plus XNaCl, Salinity_wt%, NaCl_wt%,
CaCl2_wt%, Branch and Warning, with two decimals. Vectorised throughout; the
only difference from quenwell-batch is the last-digit rounding rule of "%.2f".
"""
import sys

import numpy as np
import pandas as pd

WARNINGS = [  # in the order the rules are evaluated
    ("hh_above", "Tm-HH cannot be > -21.2 oC"),
    ("hh_below", "Tm-HH cannot be < -52 oC"),
    ("ice_above", "Tm-ice cannot be > 0 oC"),
    ("ice_below", "Tm-ice cannot be < -52 oC"),
    ("ice_below_hh", "Tm-ice cannot be < Tm-HH"),
]


def poly(t, coefficients):
    return sum(c * t**i for i, c in enumerate(coefficients))


def composition(hh, ice):
    """The equations and rules on two float64 arrays: XNaCl, salinity, NaCl
    and CaCl2 (NaN where not accepted), branch and warning (object arrays).
    Also bench/python_vs_core.py's yardstick for numpy."""
    unreadable = np.isnan(hh) | np.isnan(ice)

    with np.errstate(invalid="ignore"):
        fails = {
            "hh_above": hh > -21.2,
            "hh_below": hh < -52,
            "ice_above": ice > 0,
            "ice_below": ice < -52,
            "ice_below_hh": ice < hh,
        }
    accepted = ~unreadable
    for mask in fails.values():
        accepted &= ~mask

    with np.errstate(all="ignore"):
        x = np.where(hh == -21.2, 1.0, np.power(0.33124402 - 0.031518028 * hh, -4.360578694142731))
        t = ice * 0.1
        s0 = poly(t, [0.000793, -23.60559803, -14.28248382, -6.28485097, -1.63493939,
                      -0.22344814, -0.0123308])
        s1 = poly(t, [0.0, 5.93722121, 8.52707977, 3.58341351, 0.50474224])
        s2 = poly(t, [0.0, 0.0, 1.46447853, 1.42997903, 0.0, -0.34061248, -0.08075286])
        ternary = s2 * x**2 + s1 * x + s0
        theta = -ice
        nacl_h2o = 1.78 * theta - 0.0442 * theta**2 + 0.000557 * theta**3
        cotectic = 1.0 / (5.7262766e-06 * ice**2 + 0.00078565757 * ice + 0.057184817)
    is_cotectic = (ice == hh) | (ice < -35)
    is_nacl = ~is_cotectic & (x == 1.0)
    salinity = np.where(is_cotectic, cotectic, np.where(is_nacl, nacl_h2o, ternary))
    branch = np.where(is_cotectic, "cotectic", np.where(is_nacl, "NaCl-H2O", "ternary"))

    warning = np.full(len(hh), "", dtype=object)
    for key, text in WARNINGS:
        mask = fails[key] & ~unreadable
        warning[mask] = np.where(warning[mask] == "", text, warning[mask] + "; " + text)
    warning[unreadable] = "a temperature is not a number"

    nan = np.nan
    nacl = salinity * np.minimum(x, 1.0)  # XNaCl just above 1 splits as 1
    return (np.where(accepted, x, nan), np.where(accepted, salinity, nan),
            np.where(accepted, nacl, nan), np.where(accepted, salinity - nacl, nan),
            np.where(accepted, branch, "").astype(object), warning, accepted)


def main(source, target):
    table = pd.read_csv(source, dtype=str, keep_default_na=False)
    hh_text, ice_text = table["Tm-HH"], table["Tm-ice"]
    hh = pd.to_numeric(hh_text.str.strip(), errors="coerce").to_numpy()
    ice = pd.to_numeric(ice_text.str.strip(), errors="coerce").to_numpy()
    x, salinity, nacl, cacl2, branch, warning, accepted = composition(hh, ice)
    table["XNaCl"] = x
    table["Salinity_wt%"] = salinity
    table["NaCl_wt%"] = nacl
    table["CaCl2_wt%"] = cacl2
    table["Branch"] = branch
    table["Warning"] = warning
    table.to_csv(target, index=False, float_format="%.2f")
    return 0 if accepted.all() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

#!/usr/bin/python3
"""quenwell.composition (the Python package) on a million pairs against the
core's own loop over the same arrays (composition_loop) and against the same
equations written with numpy (batch_pandas.composition).

Usage: bench/python_vs_core.py [BUILD] [PAIRS]
  BUILD  a tree with the package and the benchmarks (default build/):
         BUILD/python (the package) and BUILD/bench/composition_loop
  PAIRS  default 1000000

The three take turns, five rounds, so that all meet the same minutes on a
shared machine; each figure is the median of its runs. Prints the machine's
load before and after and the busiest other processes.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

HERE = Path(__file__).resolve().parent
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else HERE.parent / "build").resolve()
PAIRS = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
sys.path.insert(0, str(BUILD / "python"))
sys.path.insert(0, str(HERE))
import quenwell  # noqa: E402
from batch_pandas import composition as numpy_composition  # noqa: E402

LOOP = BUILD / "bench" / "composition_loop"


def pairs(n):
    """Inclusions as a laboratory measures them (bench/make_table.py): to
    0.1 degrees C, Tm-ice between Tm-HH and 0; one in a hundred with Tm-ice
    below Tm-HH, which a rule rejects. Fixed seed."""
    rng = np.random.default_rng(20240611)
    hh = np.round(rng.uniform(-52.0, -21.2, n), 1)
    ice = np.round(rng.uniform(hh, 0.0), 1)
    bad = rng.random(n) < 0.01
    ice[bad] = np.round(hh[bad] - 1.0, 1)
    return hh, ice


def busiest():
    out = subprocess.run(["ps", "-eo", "pcpu,comm", "--sort=-pcpu"], capture_output=True,
                         text=True).stdout.splitlines()[1:6]
    return ", ".join(f"{comm} {pcpu}%" for pcpu, comm in (line.split(None, 1) for line in out))


def main():
    if not LOOP.exists():
        sys.exit(f"no {LOOP}: build the tree with benchmarks (cmake --build {BUILD})")
    hh, ice = pairs(PAIRS)
    # A fast wrong answer is no answer: the package and numpy agree (to the
    # last bits the C library's pow may differ in), and reject the same rows.
    r = quenwell.composition(hh, ice)
    x, s, *_ = numpy_composition(hh, ice)
    assert np.array_equal(np.isnan(r.salinity), np.isnan(s))
    assert np.allclose(r.salinity, s, rtol=1e-12, equal_nan=True)
    assert np.allclose(r.xnacl, x, rtol=1e-12, equal_nan=True)

    print(f"{PAIRS} pairs, {os.cpu_count()} cores, load {os.getloadavg()[0]:.2f}; "
          f"busiest: {busiest()}")
    core, package, numpy_ = [], [], []
    with tempfile.TemporaryDirectory() as tmp:
        hh.tofile(f"{tmp}/hh.f64")
        ice.tofile(f"{tmp}/ice.f64")
        for _ in range(5):
            out = subprocess.run([str(LOOP), f"{tmp}/hh.f64", f"{tmp}/ice.f64", "3"],
                                 capture_output=True, text=True, check=True).stdout
            core += [float(t) for t in out.split()]
            for _ in range(3):
                start = time.perf_counter()
                quenwell.composition(hh, ice)
                package.append(time.perf_counter() - start)
            start = time.perf_counter()
            numpy_composition(hh, ice)
            numpy_.append(time.perf_counter() - start)
    c, p, n = (statistics.median(v) for v in (core, package, numpy_))
    print(f"{'':28s}{'seconds':>10s}{'ns/pair':>10s}")
    for name, t in [("C++ core loop", c), ("quenwell.composition", p), ("numpy equations", n)]:
        print(f"{name:28s}{t:10.4f}{t / PAIRS * 1e9:10.1f}")
    print(f"quenwell.composition / core loop: {p / c:.2f} (at most 1.5)")
    print(f"numpy / quenwell.composition: {n / p:.1f} (at least 5)")
    print(f"load after: {os.getloadavg()[0]:.2f}; busiest: {busiest()}")


if __name__ == "__main__":
    main()

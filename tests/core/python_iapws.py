"""What the core's checks against Debian's python3-iapws share.

python3-iapws is an independent reading of IAPWS-95 (Wagner & Pruss 2002,
J. Phys. Chem. Ref. Data 31, 387). A check imports it through
import_iapws95, which exits with 77 (skipped) when it is missing outside CI
and 1 in CI, and asks the core for its numbers through program_fields: a
small program of the test tree that answers one query a line on its
standard input. CMake puts this folder on PYTHONPATH for the checks.
"""
import os
import subprocess
import sys


def import_iapws95():
    """The IAPWS95 class, or the exit a check without it takes."""
    try:
        from iapws import IAPWS95
    except ImportError:
        if os.environ.get("CI"):
            print("python3-iapws is missing; scripts/install-deps.sh --test installs it")
            sys.exit(1)
        print("skipped: python3-iapws is not installed (scripts/install-deps.sh --test)")
        sys.exit(77)
    return IAPWS95


def program_fields(program, queries):
    """Runs program on the queries, one a line; each line of its answer, split."""
    out = subprocess.run([program], input="".join(q + "\n" for q in queries),
                         capture_output=True, text=True, check=True)
    return [line.split() for line in out.stdout.splitlines()]

#!/usr/bin/env python3
"""The benchmark tables: inclusions as a laboratory measures them, with
temperatures to 0.1 degrees C and Tm-ice between Tm-HH and 0. Fixed seeds,
so every run and every script measures the same bytes.

  make_table.py OUT ROWS              Sample,Tm-HH,Tm-ice,Note
  make_table.py OUT ROWS --th         the same rows with a Th column (drawn
                                      without the random numbers)
  make_table.py OUT ROWS --groups N   FIA,Sample,Tm-HH,Tm-ice,Th: N
                                      assemblages in runs of consecutive
                                      rows, each with its own Th and Tm-HH
                                      around which its inclusions scatter
"""
import argparse
import random


def inclusions(f, rows, th):
    random.seed(20240611)
    f.write("Sample,Tm-HH,Tm-ice,Note" + (",Th" if th else "") + "\n")
    for i in range(rows):
        hh = round(random.uniform(-52.0, -21.2), 1)
        ice = round(random.uniform(hh, 0.0), 1)
        line = f"QW-{i:07d},{hh},{ice},chip {i % 97}"
        if th:
            line += f",{150 + (i * 7919) % 2500 / 10}"
        f.write(line + "\n")


def assemblages(f, rows, groups):
    random.seed(20261215)
    per = max(1, rows // groups)
    f.write("FIA,Sample,Tm-HH,Tm-ice,Th\n")
    for i in range(rows):
        g = min(i // per, groups - 1)
        if i % per == 0 or i == 0:
            th0 = random.uniform(100, 450)
            hh0 = random.uniform(-50, -23)
        hh = round(hh0 + random.uniform(-1, 1), 1)
        ice = round(random.uniform(hh, 0.0), 1)
        f.write(f"FIA-{g:04d},QW-{i:07d},{hh},{ice},{th0 + random.gauss(0, 5):.1f}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("rows", type=int)
    kind = parser.add_mutually_exclusive_group()
    kind.add_argument("--th", action="store_true")
    kind.add_argument("--groups", type=int)
    args = parser.parse_args()
    with open(args.out, "w") as f:
        if args.groups:
            assemblages(f, args.rows, args.groups)
        else:
            inclusions(f, args.rows, args.th)


if __name__ == "__main__":
    main()

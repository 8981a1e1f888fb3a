#!/usr/bin/env python3
"""The workbook reader against the same tables in CSV, and on hostile files.

    workbook_check.py --files workbook_files.py --tool workbook_to_csv \\
        --batch quenwell-batch --scratch DIR

Each workbook that workbook_files.py writes must give the records of its
CSV table (each on its row number), and quenwell-batch must write the same
table, summary and messages from it as from the CSV; each hostile file
must be refused with its message, exit status 2 and no output file.
"""
import argparse
import os
import shutil
import subprocess
import sys

def main():
    p = argparse.ArgumentParser()
    for name in ("--files", "--tool", "--batch", "--scratch", "--docs"):
        p.add_argument(name, required=True)
    a = p.parse_args()
    shutil.rmtree(a.scratch, ignore_errors=True)
    subprocess.run([sys.executable, a.files, a.scratch], check=True)
    os.chdir(a.scratch)
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    def run(*args):
        return subprocess.run(list(args), capture_output=True, text=True)

    def listing(csv_file):
        # The CSV's records, each led by its line, as workbook_to_csv writes them.
        out = []
        for n, line in enumerate(open(csv_file).read().split("\n"), 1):
            if line:
                out.append(f"{n},{line}\n")
        return "".join(out)

    # Records: each workbook and worksheet as its CSV.
    for book, worksheet, csv in [("table.xlsx", None, "table.csv"),
                             ("table-openpyxl.xlsx", None, "table-openpyxl.csv"),
                             ("table.ods", None, "table.csv"),
                             ("table.xlsx", "other", "other.csv"),  # names in any letter case
                             ("table-openpyxl.xlsx", "Other", "other.csv"),
                             ("table.ods", "Other", "other.csv")]:
        r = run(a.tool, book, *([worksheet] if worksheet else []))
        check(r.returncode == 0 and r.stdout == listing(csv),
              f"records of {book} {worksheet or ''}:\n{r.stdout}{r.stderr}")

    # The batch: the same table, summary and messages as from the CSV.
    def batch(source, *extra):
        out, summary = source + ".out", source + ".summary"
        r = run(a.batch, source, "-o", out, "--group", "Sample", "--summary", summary, *extra)
        got = (r.returncode, open(out).read() if os.path.exists(out) else None,
               open(summary).read() if os.path.exists(summary) else None,
               r.stderr.replace(source, "FILE"))
        return got

    expected = batch("table.csv")
    check(expected[0] == 1 and "FILE:6: Tm-HH 'n.d.' is not a number" in expected[3],
          f"the CSV's run: {expected}")
    for book in ("table.xlsx", "table.ods"):
        got = batch(book)
        check(got == expected, f"{book} against table.csv:\n{got}\n{expected}")
    r = run(a.batch, "table.xlsx", "--sheet", "Other")
    check(r.returncode == 0 and r.stdout == run(a.batch, "other.csv").stdout, f"--sheet Other: {r}")
    r = run(a.batch, "table.ods", "-d", "semicolon")
    check("FIA-1;-25,1;-10,3;2024-03-01;ok;0,30000000000000004;0,60;14,29" in r.stdout,
          f"semicolons and decimal commas: {r.stdout}")

    # The worked example: the workbook's paper summary is the CSV's.
    def paper(source):
        return run(a.batch, os.path.join(a.docs, source), "-o", "/dev/null", "--group", "FIA",
                   "--summary", "-", "--summary-style", "paper").stdout
    check(paper("assemblages.xlsx") == paper("assemblages.csv") != "",
          "docs/assemblages.xlsx and docs/assemblages.csv give other paper summaries")

    # Usage and choice errors.
    for args, words in [(["table.xlsx", "--sheet", "Missing"],
                         "has no worksheet named 'Missing' (it has 'Inclusions', 'Other')"),
                        (["table.ods", "--sheet", "Missing"],
                         "has no worksheet named 'Missing' (it has 'Inclusions', 'Other')"),
                        (["table.csv", "--sheet", "Other"], "--sheet only applies to an .xlsx or .ods FILE"),
                        (["table.csv", "--summary-style", "paper"], "--summary-style only applies to a summary")]:
        r = run(a.batch, *args)
        check(r.returncode == 2 and words in r.stderr, f"{args}: {r.stderr}")

    # Hostile files.
    for line in open("hostile/hostile.tsv"):
        name, words = line.rstrip("\n").split("\t")
        out = "hostile/" + name + ".out"
        r = run(a.batch, "hostile/" + name, "-o", out)
        check(r.returncode == 2 and words in r.stderr and not os.path.exists(out),
              f"hostile {name}: exit {r.returncode}, {r.stderr!r}, wanted {words!r}")

    for f in failures:
        print("FAILED:", f)
    print(f"{len(failures)} failures")
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())

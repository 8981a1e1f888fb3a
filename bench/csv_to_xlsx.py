#!/usr/bin/env python3
"""Writes a CSV table as a one-worksheet .xlsx, streamed (a benchmark's
input): numbers as numbers, other cells as inline strings.

    csv_to_xlsx.py IN.csv OUT.xlsx [EXTRA_ROWS]

EXTRA_ROWS more rows repeat the last, past the table (for a worksheet
longer than a spreadsheet holds).
"""
import csv
import sys
import zipfile
from xml.sax.saxutils import escape

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

def column(i):
    s = ""
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        s = chr(65 + r) + s
    return s

def cell(ref, v):
    try:
        float(v)
        return f'<c r="{ref}"><v>{v}</v></c>'
    except ValueError:
        return f'<c r="{ref}" t="inlineStr"><is><t>{escape(v)}</t></is></c>' if v else ""

def main():
    source, target = sys.argv[1], sys.argv[2]
    extra = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
        z.writestr("_rels/.rels", f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", f'<workbook {NS} xmlns:r="{REL}"><sheets><sheet name="Table" sheetId="1" r:id="rId1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", f'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
        with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as out:
            out.write(f'<worksheet {NS}><sheetData>'.encode())
            r = 0
            last = []
            for row in csv.reader(open(source, newline="")):
                r += 1
                last = row
                out.write((f'<row r="{r}">' + "".join(cell(f"{column(i)}{r}", v) for i, v in enumerate(row)) + "</row>").encode())
            for _ in range(extra):
                r += 1
                out.write((f'<row r="{r}">' + "".join(cell(f"{column(i)}{r}", v) for i, v in enumerate(last)) + "</row>").encode())
            out.write(b"</sheetData></worksheet>")

if __name__ == "__main__":
    main()

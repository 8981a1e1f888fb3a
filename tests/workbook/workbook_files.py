#!/usr/bin/env python3
"""Writes the workbooks the tests read, and the same tables in CSV.

    workbook_files.py OUTDIR

table.xlsx (written part by part, with formulas and their cached values,
shared and inline strings, date, time and date-time formats, a merged cell,
a hidden row, an error cell and an empty row), table-openpyxl.xlsx (the same
cells through openpyxl) and table.ods (content.xml by hand, with repeated
rows and cells, a covered cell, a collapsed row and a comment) all hold the
worksheet Inclusions, whose cells table.csv holds, on the same lines, and a
second worksheet Other (other.csv). hostile/ holds files that must be
refused, each with the words its message must contain (hostile.tsv).
"""
import datetime
import os
import sys
import zipfile
from xml.sax.saxutils import escape

# The worksheet Inclusions, by row number: None is an empty cell; a number
# is stored as a number; ('f', formula, value) a formula and its cached
# value; ('date'|'datetime'|'time', value); bool; ('error', text).
D = datetime
ROWS = {
    2: ["Sample", "Tm-HH", "Tm-ice", "Measured", "Note", "Extra"],
    3: ["FIA-1", -25.1, -10.3, ("date", D.date(2024, 3, 1)), "ok", 0.1 + 0.2],
    4: ["FIA-1", ("f", "B3+2.8", -25.1 + 2.8), -5.5,
        ("datetime", D.datetime(2024, 3, 1, 12, 30)), 'a, "b"', 1e21],
    6: ["FIA-2", "n.d.", -3.2, None, True, 123456789012345680000.0],
    # A6:A7 merged: A7 holds nothing
    7: [None, -23.45, -8.0, ("time", D.time(12, 0)), ("error", "#DIV/0!"), -0.0],
    8: ["FIA-3", -24, -12.5, None, None, 1.5e-7],  # a hidden row
    9: ["FIA-3", -23, -11],  # its last cells empty: as wide as the header all the same
}
OTHER = {1: ["Tm-HH", "Tm-ice"], 2: [-22.9, -4.1]}

# The same cells as CSV: line N is row N.
CSV = "\n".join([
    "",
    "Sample,Tm-HH,Tm-ice,Measured,Note,Extra",
    "FIA-1,-25.1,-10.3,2024-03-01,ok,0.30000000000000004",
    'FIA-1,-22.3,-5.5,2024-03-01 12:30:00,"a, ""b""",1e+21',
    "",
    "FIA-2,n.d.,-3.2,,TRUE,123456789012345680000",
    ",-23.45,-8,12:00:00,#DIV/0!,0",
    "FIA-3,-24,-12.5,,,1.5e-7",
    "FIA-3,-23,-11,,,",
    ""])
OTHER_CSV = "Tm-HH,Tm-ice\n-22.9,-4.1\n"

def column(i):
    s = ""
    i += 1
    while i:
        i, r = divmod(i - 1, 26)
        s = chr(65 + r) + s
    return s

def serial(value):
    if isinstance(value, D.datetime):
        delta = value - D.datetime(1899, 12, 30)
        return delta.days + delta.seconds / 86400
    if isinstance(value, D.date):
        return (value - D.date(1899, 12, 30)).days
    return (value.hour * 3600 + value.minute * 60 + value.second) / 86400

# ---- .xlsx, part by part -------------------------------------------------

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
NS_R = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
STYLE = {"date": 1, "datetime": 2, "time": 3}

def sheet_xml(rows, strings, hidden=(), extra_before="", extra_rows=""):
    out = [f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet {NS} {NS_R}>'
           f'{extra_before}<sheetData>']
    for r in sorted(rows):
        attrs = ' hidden="1"' if r in hidden else ""
        out.append(f'<row r="{r}"{attrs}>')
        for i, v in enumerate(rows[r]):
            ref = f"{column(i)}{r}"
            if v is None:
                continue
            if isinstance(v, bool):
                out.append(f'<c r="{ref}" t="b"><v>{int(v)}</v></c>')
            elif isinstance(v, (int, float)):
                out.append(f'<c r="{ref}"><v>{repr(float(v)) if isinstance(v, float) else v}</v></c>')
            elif isinstance(v, str):
                if "," in v:  # an inline string
                    out.append(f'<c r="{ref}" t="inlineStr"><is><t>{escape(v)}</t></is></c>')
                else:
                    if v not in strings:
                        strings.append(v)
                    out.append(f'<c r="{ref}" t="s"><v>{strings.index(v)}</v></c>')
            elif v[0] == "f":
                out.append(f'<c r="{ref}"><f>{v[1]}</f><v>{repr(v[2])}</v></c>')
            elif v[0] == "error":
                out.append(f'<c r="{ref}" t="e"><v>{escape(v[1])}</v></c>')
            else:
                out.append(f'<c r="{ref}" s="{STYLE[v[0]]}"><v>{repr(float(serial(v[1])))}</v></c>')
        out.append("</row>")
        if r == 4:
            out.append('<row r="5"><c r="A5" s="1"/><c r="B5"/></row>')  # styled, empty
    out.append(f"{extra_rows}</sheetData>")
    out.append('<mergeCells count="1"><mergeCell ref="A6:A7"/></mergeCells>' if rows is ROWS else "")
    out.append("</worksheet>")
    return "".join(out)

def write_xlsx(path, sheets, shared=None, sheet_parts=None, styles=None):
    """sheets: [(name, xml)]; shared: list of strings or None (from the sheets);
    styles: the styles part's XML, or None for the usual one."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/></Types>')
        z.writestr("_rels/.rels",
                   f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        entries = "".join(f'<sheet name="{escape(n)}" sheetId="{i + 1}" r:id="rId{i + 1}"/>'
                          for i, (n, _) in enumerate(sheets))
        z.writestr("xl/workbook.xml", f'<?xml version="1.0"?><workbook {NS} {NS_R}><sheets>{entries}</sheets></workbook>')
        rels = "".join(f'<Relationship Id="rId{i + 1}" Type="{REL}/worksheet" Target="worksheets/sheet{i + 1}.xml"/>'
                       for i in range(len(sheets)))
        rels += f'<Relationship Id="rIdS" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
        rels += f'<Relationship Id="rIdT" Type="{REL}/styles" Target="/xl/styles.xml"/>'
        z.writestr("xl/_rels/workbook.xml.rels",
                   f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{rels}</Relationships>')
        for i, (_, xml) in enumerate(sheets):
            z.writestr(f"xl/worksheets/sheet{i + 1}.xml", xml)
        items = "".join(f"<si><t>{escape(s)}</t></si>" for s in shared)
        z.writestr("xl/sharedStrings.xml", f'<?xml version="1.0"?><sst {NS} count="{len(shared)}">{items}</sst>')
        z.writestr("xl/styles.xml", styles if styles is not None else
                   f'<?xml version="1.0"?><styleSheet {NS}><numFmts count="1">'
                   '<numFmt numFmtId="164" formatCode="yyyy\\-mm\\-dd\\ hh:mm"/></numFmts>'
                   '<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/>'
                   '<xf numFmtId="21"/></cellXfs></styleSheet>')

def table_xlsx(path):
    strings = []
    sheets = [("Inclusions", sheet_xml(ROWS, strings, hidden={8})), ("Other", sheet_xml(OTHER, strings))]
    write_xlsx(path, sheets, strings)

def table_openpyxl(path):
    import openpyxl
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = "Inclusions"
    for r, cells in ROWS.items():
        for i, v in enumerate(cells):
            if v is None:
                continue
            cell = ws.cell(row=r, column=i + 1)
            if isinstance(v, tuple):
                if v[0] == "f":
                    v = ("number", v[2])  # openpyxl writes no cached values
                if v[0] == "error":
                    cell.value = v[1]
                    cell.data_type = "e"
                    continue
                cell.value = v[1]
                cell.number_format = {"date": "yyyy-mm-dd", "datetime": "yyyy-mm-dd hh:mm",
                                      "time": "hh:mm:ss", "number": "General"}[v[0]]
            else:
                cell.value = v
    ws.row_dimensions[8].hidden = True
    ws.merge_cells("A6:A7")
    other = book.create_sheet("Other")
    for r, cells in OTHER.items():
        for i, v in enumerate(cells):
            other.cell(row=r, column=i + 1, value=v)
    book.save(path)

# ---- .ods, content.xml by hand -------------------------------------------

ODS_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" '
          'office:version="1.3"')

def ods_cell(v, r, i):
    if v is None:
        return "<table:table-cell/>"
    if r == 6 and i == 0:  # merged over two rows
        return ('<table:table-cell table:number-rows-spanned="2" office:value-type="string">'
                f"<text:p>{v}</text:p></table:table-cell>")
    if isinstance(v, bool):
        return (f'<table:table-cell office:value-type="boolean" office:boolean-value="{str(v).lower()}">'
                f"<text:p>{'TRUE' if v else 'FALSE'}</text:p></table:table-cell>")
    if isinstance(v, (int, float)):
        return (f'<table:table-cell office:value-type="float" office:value="{repr(v)}">'
                f"<text:p>{v:.2f}</text:p></table:table-cell>")
    if isinstance(v, str):
        # a comment, whose text is not the cell's, and spaces as text:s
        note = "<office:annotation><text:p>checked twice</text:p></office:annotation>" if v == "ok" else ""
        text = escape(v).replace(", ", ',<text:s/>')
        return f'<table:table-cell office:value-type="string">{note}<text:p>{text}</text:p></table:table-cell>'
    kind, value = v[0], v[-1]
    if kind == "f":
        return (f'<table:table-cell table:formula="of:=[.B3]+2.8" office:value-type="float" '
                f'office:value="{repr(value)}"><text:p>-22.30</text:p></table:table-cell>')
    if kind == "error":
        return (f'<table:table-cell table:formula="of:=1/0" office:value-type="string" office:string-value="" '
                f'calcext:value-type="error"><text:p>{value}</text:p></table:table-cell>')
    if kind == "time":
        return (f'<table:table-cell office:value-type="time" office:time-value="PT{value.hour:02}H{value.minute:02}M{value.second:02}S">'
                f"<text:p>{value}</text:p></table:table-cell>")
    return (f'<table:table-cell office:value-type="date" office:date-value="{value.isoformat()}">'
            f"<text:p>{value}</text:p></table:table-cell>")

def ods_table(name, rows, collapsed=()):
    out = [f'<table:table table:name="{name}"><table:table-column table:number-columns-repeated="6"/>']
    last = 0
    for r in sorted(rows):
        if r > last + 1:
            out.append(f'<table:table-row table:number-rows-repeated="{r - last - 1}">'
                       '<table:table-cell table:number-columns-repeated="1024"/></table:table-row>')
        visibility = ' table:visibility="collapse"' if r in collapsed else ""
        cells = []
        for i, v in enumerate(rows[r]):
            cells.append("<table:covered-table-cell/>" if (r == 7 and i == 0) else ods_cell(v, r, i))
        out.append(f"<table:table-row{visibility}>{''.join(cells)}"
                   '<table:table-cell table:number-columns-repeated="16378"/></table:table-row>')
        last = r
    out.append('<table:table-row table:number-rows-repeated="1048000"><table:table-cell '
               'table:number-columns-repeated="16384"/></table:table-row></table:table>')
    return "".join(out)

def write_ods(path, content, mimetype="application/vnd.oasis.opendocument.spreadsheet"):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), mimetype)  # stored, first
        z.writestr("META-INF/manifest.xml",
                   '<?xml version="1.0"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"/>',
                   zipfile.ZIP_DEFLATED)
        z.writestr("content.xml", content, zipfile.ZIP_DEFLATED)

def ods_content(tables):
    return (f'<?xml version="1.0" encoding="UTF-8"?><office:document-content {ODS_NS}>'
            f"<office:body><office:spreadsheet>{tables}</office:spreadsheet></office:body>"
            "</office:document-content>")

def table_ods(path):
    write_ods(path, ods_content(ods_table("Inclusions", ROWS, collapsed={8}) + ods_table("Other", OTHER)))

# ---- hostile files ---------------------------------------------------------

def hostile(folder):
    """(file, words its message holds): every one is refused."""
    cases = []
    def xlsx_with(name, worksheet, words, shared=("x",)):
        write_xlsx(os.path.join(folder, name), [("S", worksheet)], list(shared))
        cases.append((name, words))
    head = f'<?xml version="1.0"?><worksheet {NS}><sheetData>'
    tail = "</sheetData></worksheet>"
    xlsx_with("entities.xlsx",
              '<?xml version="1.0"?><!DOCTYPE lol [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>'
              f'<worksheet {NS}><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row>{tail}',
              "document type declaration")
    xlsx_with("nowhere.xlsx", f'{head}<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>7</v></c></row>{tail}',
              "1: cell B1 refers to shared string '7', and the workbook has 1")
    xlsx_with("too-many-rows.xlsx", f'{head}<row r="1048577"><c r="A1048577"><v>1</v></c></row>{tail}',
              "rows past row 1048576")
    xlsx_with("too-wide.xlsx", f'{head}<row r="1"><c r="XFE1"><v>1</v></c></row>{tail}', "past column XFD")
    # Malformed XML in each kind of part: the message names the part.
    xlsx_with("malformed.xlsx", f'{head}<row r="1"><c r="A1"><v>1</c></row>{tail}',
              "its worksheet holds malformed XML")
    write_xlsx(os.path.join(folder, "malformed-styles.xlsx"), [("S", f"{head}{tail}")], ["x"],
               styles=f'<?xml version="1.0"?><styleSheet {NS}><cellXfs></styleSheet>')
    cases.append(("malformed-styles.xlsx", "its part xl/styles.xml holds malformed XML"))
    write_ods(os.path.join(folder, "malformed.ods"),
              ods_content('<table:table table:name="S"><table:table-row></table:table>'))
    cases.append(("malformed.ods", "its content.xml holds malformed XML"))
    # Ten million rows in a few bytes: a row repeated.
    write_ods(os.path.join(folder, "ten-million-rows.ods"), ods_content(
        '<table:table table:name="S"><table:table-row table:number-rows-repeated="10000000">'
        '<table:table-cell office:value-type="float" office:value="1"/></table:table-row></table:table>'))
    cases.append(("ten-million-rows.ods", "rows past row 1048576"))
    # A part that inflates to more than it declares.
    name = "bomb.xlsx"
    big = head + "".join(f'<row r="{r}"><c r="A{r}"><v>{r}</v></c></row>' for r in range(1, 2000)) + tail
    write_xlsx(os.path.join(folder, name), [("S", big)], ["x"])
    patch_declared_size(os.path.join(folder, name), "xl/worksheets/sheet1.xml", 1000)
    cases.append((name, "inflates to more than the 1000 bytes it declares"))
    # A part that declares more than is read of one.
    name = "declared-bomb.xlsx"
    write_xlsx(os.path.join(folder, name), [("S", big)], ["x"])
    patch_declared_size(os.path.join(folder, name), "xl/worksheets/sheet1.xml", 3 << 30)
    cases.append((name, "would inflate to 3221225472 bytes, more than the 1024 MiB read of it"))
    # Not what the name says.
    with open(os.path.join(folder, "csv.xlsx"), "w") as f:
        f.write("Tm-HH,Tm-ice\n-22.9,-4.1\n")
    cases.append(("csv.xlsx", "not a zip archive"))
    table_ods(os.path.join(folder, "ods.xlsx"))
    cases.append(("ods.xlsx", "it is an OpenDocument spreadsheet: name it .ods"))
    table_xlsx(os.path.join(folder, "xlsx.csv"))
    cases.append(("xlsx.csv", "is a zip archive, not a CSV table"))
    with open(os.path.join(folder, "old.xlsx"), "wb") as f:
        f.write(b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(504))
    cases.append(("old.xlsx", "Excel 97-2003"))
    write_ods(os.path.join(folder, "text.ods"), ods_content(""), "application/vnd.oasis.opendocument.text")
    cases.append(("text.ods", "not a spreadsheet"))
    with open(os.path.join(folder, "truncated.xlsx"), "wb") as f:
        with open(os.path.join(folder, "ods.xlsx"), "rb") as whole:
            f.write(whole.read()[:300])
    cases.append(("truncated.xlsx", "zip archive"))
    with open(os.path.join(folder, "hostile.tsv"), "w") as f:
        for file, words in cases:
            f.write(f"{file}\t{words}\n")

def patch_declared_size(path, part, size):
    """Makes the archive declare `size` bytes for `part`, in both headers."""
    data = bytearray(open(path, "rb").read())
    with zipfile.ZipFile(path) as z:
        info = z.getinfo(part)
    local = info.header_offset
    data[local + 22:local + 26] = size.to_bytes(4, "little")
    central = data.rfind(b"PK\x01\x02" + data[local + 4:local + 6], 0)  # any; find by name below
    at = 0
    while True:
        at = data.find(b"PK\x01\x02", at)
        if at < 0:
            break
        n = int.from_bytes(data[at + 28:at + 30], "little")
        if data[at + 46:at + 46 + n] == part.encode():
            data[at + 24:at + 28] = size.to_bytes(4, "little")
        at += 4
    del central
    open(path, "wb").write(bytes(data))

def main():
    folder = sys.argv[1]
    os.makedirs(os.path.join(folder, "hostile"), exist_ok=True)
    with open(os.path.join(folder, "table.csv"), "w") as f:
        f.write(CSV)
    # openpyxl stores 15 significant digits, as Excel does
    with open(os.path.join(folder, "table-openpyxl.csv"), "w") as f:
        f.write(CSV.replace("0.30000000000000004", "0.3").replace("123456789012345680000",
                                                                  "123456789012345700000"))
    with open(os.path.join(folder, "other.csv"), "w") as f:
        f.write(OTHER_CSV)
    table_xlsx(os.path.join(folder, "table.xlsx"))
    table_openpyxl(os.path.join(folder, "table-openpyxl.xlsx"))
    table_ods(os.path.join(folder, "table.ods"))
    hostile(os.path.join(folder, "hostile"))

if __name__ == "__main__":
    main()

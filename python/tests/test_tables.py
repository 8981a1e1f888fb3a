"""evaluate, summarize and plot give what quenwell-batch gives for the same
table: every result value at 17 decimals, every text, every byte of a diagram."""
import csv
import math
from decimal import ROUND_HALF_UP, Decimal

import numpy as np
import pandas as pd
import pytest

import quenwell
from quenwell import _core
from conftest import DOCS

# Every branch, every rule alone and together, the bounds, cells that are
# not numbers or read with a sign or a decimal comma, and a Th for every
# heating note (trapping values at 400 oC and 150 bar).
GENERATED = [
    # Tm-HH, Tm-ice, Th
    ("-30", "-10", "150"), ("-25", "-5", "-5"), ("-21.2", "-5", "250"), ("-21.2", "0", "50"),
    ("-48.5", "-48.5", "120"), ("-30", "-40", "380"), ("-52", "-52", "450"), ("-21.2", "-21.2", "520"),
    ("-52", "0", "650"), ("-22", "-21.5", "720"), ("-21.2", "-1", "1000"), ("-21.2", "-15", "360"),
    ("-20", "-10", "150"), ("-53", "-10", "150"), ("-30", "1", "150"), ("-30", "-53", "150"),
    ("-25", "-27", "150"), ("-10", "5", "150"), ("-60", "-60", "150"), ("", "-10", "150"),
    ("-30", "", "150"), ("abc", "-10", "150"), ("\u221221.2", "-5", "150"), ("-21,2", "-5", "150"),
    ("inf", "-10", "150"), ("-30", "-10", ""), ("-30", "-10", "x"), ("-21.2", "-2", "inf"),
    ("1e1", "-1d1", "150"), (" -30 ", "-10\u00a0", "150"), ("-21.2", "-1", "360"),
    ("-21.2", "-5", "380"), ("-48.5", "-48.5", "710"),
]

NACL = [
    # Tm-ice, Tm-halite, Th
    ("-5", "", "200"), ("", "150", "300"), ("-2", "350", "300"), ("", "700", "800"),
    ("-25", "", "200"), ("1", "", "200"), ("", "0.05", "200"), ("", "900", "950"),
    ("-10", "x", "420"), ("", "", "200"), ("-0.5", "", "90"), ("", "300", "850"),
    ("", "300", "680"),
]


def write(path, header, rows):
    with open(path, "w", newline="", encoding="utf-8") as f:
        csv.writer(f, lineterminator="\n").writerows([header, *rows])
    return path


@pytest.fixture(scope="module")
def generated(tmp_path_factory):
    return write(tmp_path_factory.mktemp("t") / "generated.csv", ["Tm-HH", "Tm-ice", "Th"],
                 GENERATED)


@pytest.fixture(scope="module")
def nacl_table(tmp_path_factory):
    return write(tmp_path_factory.mktemp("t") / "nacl.csv", ["Tm-ice", "Tm-halite", "Th"], NACL)


def same(values, cells, text):
    """Python's results are the tool's cells at --digits 17 read back: the
    same texts, the same doubles (or, where 17 decimals hold fewer than 17
    significant digits, the shortest text of the same double rounded to 17
    decimals, as the tool rounds it), NaN where a cell is empty."""
    if text:
        return list(values) == list(cells)
    def one(v, c):
        if c == "" or math.isnan(v):
            return c == "" and math.isnan(v)
        return float(c) == v or Decimal(repr(v)).quantize(Decimal("1e-17"), ROUND_HALF_UP) == Decimal(c)
    return len(values) == len(cells) and all(one(v, c) for v, c in zip(values, cells))


CASES = [
    # table, options of evaluate, the tool's options
    ("inclusions.csv", {}, []),
    ("inclusions.csv", {"sigma": 0.2}, ["--sigma", "0.2"]),
    ("assemblages.csv", {"heating": True, "trap_t": 400.0}, ["--heating", "--trap-t", "400"]),
    ("heating-example.csv", {"heating": True, "trap_p": 1500}, ["--heating", "--trap-p", "1500"]),
    ("generated", {"heating": True, "trap_t": 400, "trap_p": 150, "sigma": 0.5},
     ["--heating", "--trap-t", "400", "--trap-p", "150", "--sigma", "0.5"]),
    ("generated", {"tm_hh_unobserved": "maximum"}, ["--tm-hh-unobserved", "maximum"]),
    ("generated", {"heating": True, "eos": "bodnar", "trap_t": 400, "trap_p": 150},
     ["--heating", "--eos", "bodnar", "--trap-t", "400", "--trap-p", "150"]),
    ("nacl", {"system": "h2o-nacl", "heating": True, "trap_t": 400, "trap_p": 2000, "sigma": 0.1},
     ["--system", "h2o-nacl", "--heating", "--trap-t", "400", "--trap-p", "2000", "--sigma", "0.1"]),
]


def table_path(name, generated, nacl_table):
    return {"generated": generated, "nacl": nacl_table}.get(name, DOCS / name)


def read(path):
    """docs tables as docs/python.md reads them (numbers as floats, only an
    empty cell missing); the generated ones as text, so that every cell
    reaches both as it is written."""
    if path.parent == DOCS:
        return pd.read_csv(path, keep_default_na=False, na_values=[""])
    return pd.read_csv(path, dtype=str, keep_default_na=False)


@pytest.mark.parametrize("name,options,args", CASES)
def test_evaluate_equals_the_tool(tool, generated, nacl_table, name, options, args):
    path = table_path(name, generated, nacl_table)
    df = read(path)
    expected = tool.table(path, "--digits", "17", *args)
    py = quenwell.evaluate(df, **options)
    added = expected.columns[len(df.columns):]
    assert list(py.columns) == list(expected.columns)
    for c in added:
        assert same(py[c], expected[c], py[c].dtype == object), c
    # As text, at the tool's default digits, cell for cell.
    assert quenwell.evaluate(df, as_text=True, **options)[added].equals(
        tool.table(path, *args)[added])


def test_decimal_commas_as_the_tool_reads_them(tool, tmp_path):
    path = tmp_path / "commas.csv"
    path.write_text("Tm-HH;Tm-ice\n-30;-10,5\n-21,2;-5\n-25.0;-5\n-48,5;-48,5\n", encoding="utf-8")
    cells = pd.read_csv(path, sep=";", dtype=str, keep_default_na=False)
    for digits in ["17", "3"]:
        expected = tool.table(path, "--digits", digits, sep=";")
        py = quenwell.evaluate(cells, decimal_comma=True, as_text=True, digits=int(digits))
        assert py.equals(expected)


def test_generated_tables_hold_every_note(tool, generated, nacl_table):
    """Every note of the empirical set, whose rules these rows were chosen
    for, but those of a salinity no temperature gives (heating() takes one:
    test_arrays)."""
    notes = "; ".join(
        list(tool.table(generated, "--heating", "--eos", "bodnar", "--trap-t", "400",
                        "--trap-p", "150")["Heating_note"]) +
        list(tool.table(nacl_table, "--system", "h2o-nacl", "--heating", "--eos", "bodnar",
                        "--trap-t", "400", "--trap-p", "2000")["Heating_note"])).split("; ")
    typed = {quenwell.heating(s, 100.0, eos="bodnar").note for s in (-1.0, 35.0)}
    assert set(_core.heating_notes("bodnar")) - typed <= set(notes)


def test_reverse_equals_the_tool(tool, generated, tmp_path):
    forward = tool.table(generated, "--digits", "17")
    computed = forward[forward["Warning"] == ""]
    # Every reason a table can give (NaN and infinities are cells that are
    # not numbers there).
    compositions = pd.concat([computed[["XNaCl", "Salinity_wt%"]], pd.DataFrame(
        [["0.01", "10"], ["1.5", "10"], ["0.5", "-1"], ["0.06", "0"], ["0.06", "27"],
         ["0.06", "31.5"], ["1", "23.2"], ["1.5", "x"]], columns=["XNaCl", "Salinity_wt%"])])
    salts = pd.concat([computed[["NaCl_wt%", "CaCl2_wt%"]], pd.DataFrame(
        [["-1", "1"], ["0", "0"], ["5", "5"]], columns=["NaCl_wt%", "CaCl2_wt%"])])
    warnings = []
    for table, first, second, salted in [(compositions, "XNaCl", "Salinity_wt%", False),
                                         (salts, "NaCl_wt%", "CaCl2_wt%", True)]:
        path = tmp_path / "compositions.csv"
        table.to_csv(path, index=False)
        expected = tool.table(path, "--reverse", "--digits", "17")
        cells = pd.read_csv(path, dtype=str, keep_default_na=False)
        py = quenwell.evaluate(cells, reverse=True)
        for c in ["Tm-HH", "Tm-ice", "Branch", "Warning"]:
            assert same(py[c], expected[c], py[c].dtype == object), c
        warnings += list(expected["Warning"])
        # The array function finds the same temperatures, and gives the same
        # reasons where the cells are numbers.
        numbers = cells[cells.apply(lambda column: column.map(_is_number)).all(axis=1)]
        numbers = numbers.astype(float)
        r = (quenwell.reverse(nacl=numbers[first], cacl2=numbers[second]) if salted
             else quenwell.reverse(numbers[first], numbers[second]))
        rows = py.iloc[numbers.index.to_numpy()]
        assert np.array_equal(r.tm_hh, rows["Tm-HH"].to_numpy(), equal_nan=True)
        assert np.array_equal(r.tm_ice, rows["Tm-ice"].to_numpy(), equal_nan=True)
        assert list(r.warning) == list(rows["Warning"])
    reasons = [t for t in _core.reverse_reasons() if t and "not a number" not in t]
    assert set(reasons) <= set(warnings)


def test_array_functions_equal_the_tool(tool, generated, nacl_table):
    expected = tool.table(generated, "--digits", "17", "--sigma", "0.5")
    # The rows whose temperatures are numbers or empty cells (NaN here).
    readable = [i for i, (h, c, _) in enumerate(GENERATED)
                if all(v == "" or _is_number(v) for v in (h, c))]
    hh = [float(GENERATED[i][0] or "nan") for i in readable]
    ice = [float(GENERATED[i][1] or "nan") for i in readable]
    r = quenwell.composition(hh, ice, sigma=0.5)
    rows = expected.iloc[readable]
    for field, column in [("xnacl", "XNaCl"), ("salinity", "Salinity_wt%"), ("nacl", "NaCl_wt%"),
                          ("cacl2", "CaCl2_wt%"), ("xnacl_sd", "XNaCl_sd"),
                          ("salinity_sd", "Salinity_sd")]:
        assert same(getattr(r, field), rows[column], False), field
    assert list(r.branch) == rows["Branch"].tolist()
    # The rules' texts are the tool's.
    assert list(r.warning) == rows["Warning"].tolist()
    assert set(quenwell.RULES) <= set("; ".join(expected["Warning"]).split("; "))

    # The heating stage of those compositions, against the tool's.
    heated = tool.table(generated, "--digits", "17", "--heating", "--trap-t", "400",
                        "--trap-p", "150").iloc[readable]
    th = [float(GENERATED[i][2]) if _is_number(GENERATED[i][2]) else np.nan for i in readable]
    h = quenwell.heating(r.salinity, th, trap_t=400, trap_p=150, nacl=r.nacl)
    shown = (heated["Warning"] == "") & heated["Th"].map(_is_number)
    for field, column in [("density", "Density_g/cm3"), ("ph", "Ph_bar"), ("slope", "dPdT_bar/C"),
                          ("trap_p", "P_trap_bar"), ("trap_t", "T_trap_C")]:
        assert same(getattr(h, field)[shown], heated[column][shown], False), field
    assert list(h.note[shown]) == list(heated["Heating_note"][shown])

    # H2O-NaCl and the heating stage as arrays, against the same table.
    nacl = tool.table(nacl_table, "--system", "h2o-nacl", "--heating", "--trap-t", "400",
                      "--digits", "17")
    # The rows whose cells are numbers or empty (NaN here).
    rows = [i for i, r in enumerate(NACL) if all(v == "" or _is_number(v) for v in r[:2])]
    nacl = nacl.iloc[rows]
    ice = [float(NACL[i][0]) if NACL[i][0] else np.nan for i in rows]
    halite = [float(NACL[i][1]) if NACL[i][1] else np.nan for i in rows]
    s = quenwell.h2o_nacl(ice, halite)
    th = [float(NACL[i][2]) for i in rows]
    h = quenwell.heating(s.salinity, th, trap_t=400, tm_halite=halite)
    # Where the inclusion homogenizes by halite dissolution the tool shows
    # that route's bulk salinity, which heating() gives.
    dissolution = (nacl["Branch"] == "halite dissolution").to_numpy()
    assert dissolution.any()
    assert same(np.where(dissolution, h.salinity, s.salinity), nacl["Salinity_wt%"], False)
    assert np.isnan(h.salinity[~dissolution]).all()
    assert list(np.where(dissolution, "halite dissolution", s.method)) == nacl["Branch"].tolist()
    assert list(s.warning) == nacl["Warning"].tolist()
    withheld = ~np.isnan(s.salinity)
    for field, column in [("density", "Density_g/cm3"), ("ph", "Ph_bar"), ("slope", "dPdT_bar/C"),
                          ("trap_p", "P_trap_bar")]:
        assert same(getattr(h, field)[withheld], nacl[column][withheld].tolist(), False), field
    assert list(h.note[withheld]) == nacl["Heating_note"][withheld].tolist()


def _is_number(text):
    try:
        float(text)
        return text.strip() == text and text not in ("inf",)
    except ValueError:
        return False


@pytest.mark.parametrize("table,options,args", [
    ("assemblages.csv", {"consistency": {"Th": 5, "Salinity_wt%": 1}},
     ["--consistency", "Th=5", "--consistency", "Salinity_wt%=1"]),
    ("heating-example.csv", {"heating": True, "trap_t": 400, "stat": ["Inclusion", "Th"],
                             "sigma": 0.1},
     ["--heating", "--trap-t", "400", "--stat", "Inclusion", "--stat", "Th", "--sigma", "0.1"]),
])
def test_summarize_equals_the_tool(tool, tmp_path, table, options, args):
    path = DOCS / table
    summary = tmp_path / "summary.csv"
    df = read(path)
    for digits in ["17", "2"]:
        tool.run(path, "-o", tmp_path / "out.csv", "--summary", summary, "--group", "FIA",
                 "--digits", digits, *args)
        expected = pd.read_csv(summary, dtype=str, keep_default_na=False)
        if digits == "17":
            py = quenwell.summarize(df, "FIA", **options)
            assert list(py.columns) == list(expected.columns)
            for c in py.columns:
                assert same(py[c], expected[c], py[c].dtype == object), c
        else:
            assert quenwell.summarize(df, "FIA", as_text=True, **options).equals(expected)


def test_paper_summary_equals_the_tool(tool, tmp_path):
    summary = tmp_path / "summary.csv"
    for table, options, args in [("assemblages.csv", {}, []),
                                 ("heating-example.csv", {"heating": True}, ["--heating"])]:
        path = DOCS / table
        tool.run(path, "-o", tmp_path / "out.csv", "--summary", summary, "--group", "FIA",
                 "--summary-style", "paper", *args)
        expected = pd.read_csv(summary, dtype=str, keep_default_na=False)
        assert quenwell.summarize(read(path), "FIA", summary_style="paper", **options).equals(
            expected)


@pytest.mark.parametrize("table,kind,options,args", [
    ("assemblages.csv", "salinity-xnacl", {"group": "FIA"}, ["--group", "FIA"]),
    ("assemblages.csv", "th-salinity", {"group": "FIA"}, ["--group", "FIA"]),
    ("inclusions.csv", "ternary", {"sigma": 0.3}, ["--sigma", "0.3"]),
    ("heating-example.csv", "isochores", {"heating": True, "trap_t": 350},
     ["--heating", "--trap-t", "350"]),
])
def test_plot_is_the_tools_diagram(tool, tmp_path, table, kind, options, args):
    path = DOCS / table
    svg = tmp_path / "tool.svg"
    tool.run(path, "-o", tmp_path / "out.csv", "--plot", svg, "--plot-type", kind, *args)
    diagram = quenwell.plot(pd.read_csv(path), kind, path=tmp_path / "py.svg", name=str(path),
                            **options)
    assert diagram._repr_svg_() == svg.read_text(encoding="utf-8")
    assert (tmp_path / "py.svg").read_text(encoding="utf-8") == diagram.svg


def test_plot_asks_nothing_of_a_summary_it_does_not_write(tool, tmp_path):
    # Th and TH: a summary could not tell its columns apart; a map reads
    # neither, and the tool draws it.
    table = tmp_path / "two-th.csv"
    table.write_text("Tm-HH,Tm-ice,Th,TH\n-25,-10,150,151\n", encoding="utf-8")
    svg = tmp_path / "tool.svg"
    tool.run(table, "-o", tmp_path / "out.csv", "--plot", svg)
    diagram = quenwell.plot(pd.read_csv(table), "salinity-xnacl", name=str(table))
    assert diagram._repr_svg_() == svg.read_text(encoding="utf-8")


def test_evaluate_keeps_other_columns(tool):
    df = pd.DataFrame({
        "Sample": ["a", "b", None],
        "Tm-HH": [-30.0, -25.0, -21.2],
        "when": pd.to_datetime(["2024-01-01", "2024-01-02", "2024-01-03"]),
        "Tm-ice": [-10, -27, -5],
        "count": [1, 2, 3],
        "XNaCl": ["old", "old", "old"],
    }, index=[10, 20, 30])
    before = df.copy()
    out = quenwell.evaluate(df)
    assert df.equals(before)  # the input is left alone
    assert list(out.index) == [10, 20, 30]
    for c in ["Sample", "Tm-HH", "when", "Tm-ice", "count"]:
        assert out[c].equals(df[c]), c
    # A result column the frame has already is written where it stands.
    assert list(out.columns[:6]) == list(df.columns)
    assert out["XNaCl"].iloc[0] == quenwell.composition(-30, -10).xnacl
    assert math.isnan(out["XNaCl"].iloc[1])
    assert out["Warning"].iloc[1] == "Tm-ice cannot be < Tm-HH"


ERRORS = [
    # options of evaluate, the tool's options that say the same
    ({"sigma": 11}, ["--sigma", "11"]),
    ({"digits": 18, "as_text": True}, ["--digits", "18"]),
    ({"system": "h2o"}, ["--system", "h2o"]),
    ({"trap_t": 400}, ["--trap-t", "400"]),
    ({"hh": "TmHH?"}, ["--hh", "TmHH?"]),
    ({"reverse": True, "sigma": 0.1}, ["--reverse", "--sigma", "0.1"]),
    ({"heating": True, "th": "Th2"}, ["--heating", "--th", "Th2"]),
    ({"tm_hh_unobserved": "max"}, ["--tm-hh-unobserved", "max"]),
    ({"heating": True, "eos": "idealgas"}, ["--heating", "--eos", "idealgas"]),
    ({"no_such": "x"}, ["--no-such", "x"]),
]


@pytest.mark.parametrize("options,args", ERRORS)
def test_option_errors_in_the_tools_words(tool, options, args):
    path = DOCS / "inclusions.csv"
    with pytest.raises(ValueError) as raised:
        quenwell.evaluate(pd.read_csv(path), **options)
    assert str(raised.value) == tool.error(path, "--delimiter", ",", *args)


def test_summary_and_plot_errors_in_the_tools_words(tool, tmp_path):
    path = DOCS / "inclusions.csv"
    with pytest.raises(ValueError) as raised:
        quenwell.summarize(pd.read_csv(path), "FIA")
    assert str(raised.value) == tool.error(path, "-d", ",", "-o", tmp_path / "o.csv",
                                           "--summary", tmp_path / "s.csv", "--group", "FIA")
    with pytest.raises(ValueError) as raised:
        quenwell.plot(pd.read_csv(path), "th-salinity")
    assert str(raised.value) == tool.error(path, "-d", ",", "-o", tmp_path / "o.csv",
                                           "--plot", tmp_path / "p.svg", "--plot-type",
                                           "th-salinity")
    with pytest.raises(ValueError, match="must end in .svg"):
        quenwell.plot(pd.read_csv(path), path=tmp_path / "p.pdf")
    for wrong in [{"group": "Sample"}, {"output": "x.csv"}, {"plot": "x.svg"}]:
        with pytest.raises(ValueError, match="does not apply to evaluate"):
            quenwell.evaluate(pd.read_csv(path), **wrong)
    with pytest.raises(ValueError, match="as_text"):
        quenwell.evaluate(pd.read_csv(path), digits=3)

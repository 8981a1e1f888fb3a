"""Quenwell from Python: fluid-inclusion microthermometry with numpy and pandas.

The same C++ code as the calculator, ``quenwell-batch`` and the web page, so
the same numbers to the last bit, the same range rules and the same notes:

- :func:`composition` -- XNaCl and salinity in H2O-NaCl-CaCl2 from Tm-HH
  (hydrohalite melting) and Tm-ice (last ice melting), degrees C;
- :func:`h2o_nacl` -- salinity in H2O-NaCl from Tm-ice or Tm-halite;
- :func:`heating` -- density, pressure at Th, isochore slope and trapping
  conditions from the homogenization temperature;
- :func:`reverse` -- the temperatures that give a composition;
- :func:`evaluate`, :func:`summarize`, :func:`plot` -- a whole table (a
  pandas DataFrame) as ``quenwell-batch`` computes, summarises and draws it,
  with its options as keyword arguments.

Where a range rule withholds a value the value is NaN and the rule's text
says why, in the tool's words. Temperatures are degrees C, salinities wt.%,
pressures bar, densities g/cm3.

Equations: XNaCl, the ternary and cotectic salinities are the calculator's
(README.md, "What it computes"); the NaCl-H2O branch and H2O-NaCl from ice:
Bodnar (1993), Geochim. Cosmochim. Acta 57, 683-684 (ice);
Sterner, Hall & Bodnar (1988), Geochim. Cosmochim. Acta 52, 989-1005
(halite); Bodnar (1983), Econ. Geol. 78, 535-542 (density); Atkinson (2002),
MSc thesis, Virginia Tech (pressure at Th); Bodnar & Vityk (1994), in
Fluid Inclusions in Minerals, 117-130 (isochores); Knight & Bodnar (1989),
Geochim. Cosmochim. Acta 53, 3-8 (critical point).
"""

from __future__ import annotations

import numbers
import os
import tempfile
from typing import NamedTuple, Optional

import numpy as np

from . import _core

__version__: str = _core.__version__

__all__ = [
    "Composition", "NaClSalinity", "Heating", "Reversal", "Diagram",
    "composition", "h2o_nacl", "heating", "reverse",
    "evaluate", "summarize", "plot", "RULES", "EOS", "__version__",
]

#: The warnings of the five range rules of the freezing stage, in the order
#: they are checked: the texts the calculator and quenwell-batch show.
RULES: tuple = tuple(_core.rule_texts())

#: The equations of state the heating stage takes (``eos=``), the default first.
EOS: tuple = tuple(_core.heating_models())

_BRANCHES = np.array(_core.branch_names() + [""], dtype=object)
_NACL_REASONS = np.array(_core.h2o_nacl_reasons(), dtype=object)
_REVERSE_REASONS = np.array(_core.reverse_reasons(), dtype=object)
_NACL_METHODS = np.array(["NaCl-H2O", "halite"], dtype=object)


class Composition(NamedTuple):
    """Result of :func:`composition`, each field shaped as the inputs broadcast.

    xnacl: mass ratio NaCl/(NaCl+CaCl2); salinity, nacl, cacl2: wt.%;
    branch: "ternary", "NaCl-H2O", "cotectic" or "" where withheld;
    warning: the rules' texts where withheld, else "";
    xnacl_sd, salinity_sd: standard deviations with ``sigma=``, else None.
    """
    xnacl: np.ndarray
    salinity: np.ndarray
    nacl: np.ndarray
    cacl2: np.ndarray
    branch: np.ndarray
    warning: np.ndarray
    xnacl_sd: Optional[np.ndarray] = None
    salinity_sd: Optional[np.ndarray] = None


class NaClSalinity(NamedTuple):
    """Result of :func:`h2o_nacl`: salinity (wt.% NaCl), method ("NaCl-H2O"
    for ice, "halite", or "" where withheld) and warning ("" or the rule)."""
    salinity: np.ndarray
    method: np.ndarray
    warning: np.ndarray


class Heating(NamedTuple):
    """Result of :func:`heating`: density (g/cm3), ph (bar, on the L-V curve
    at Th), slope (bar per degree C, of the isochore), trap_p (bar, at
    ``trap_t``), trap_t (degrees C, at ``trap_p``), NaN where withheld,
    note: the reasons and cautions, "; "-joined, as Heating_note, and
    salinity: the bulk salinity (wt.% NaCl) of an inclusion that homogenizes
    by halite dissolution (Driesner model, tm_halite > th), NaN elsewhere;
    quenwell-batch shows it in Salinity_wt%."""
    density: np.ndarray
    ph: np.ndarray
    slope: np.ndarray
    trap_p: np.ndarray
    trap_t: np.ndarray
    note: np.ndarray
    salinity: np.ndarray


class Reversal(NamedTuple):
    """Result of :func:`reverse`: tm_hh and tm_ice (degrees C, NaN where there
    are none), branch ("" where none) and warning ("" or why there are none)."""
    tm_hh: np.ndarray
    tm_ice: np.ndarray
    branch: np.ndarray
    warning: np.ndarray


# --- arrays -----------------------------------------------------------------

def _numbers(name: str, value) -> np.ndarray:
    """A float64 array of real numbers, or TypeError."""
    a = np.asarray(value)
    if a.dtype == object:
        try:
            a = np.asarray(value, dtype=np.float64)
        except (TypeError, ValueError):
            raise TypeError(f"{name} must be real numbers, not {_type_name(value)}") from None
    elif a.dtype.kind not in "iuf":
        raise TypeError(f"{name} must be real numbers, not an array of {a.dtype}")
    return a.astype(np.float64, copy=False)


def _type_name(value) -> str:
    a = np.asarray(value, dtype=object)
    kinds = sorted({type(v).__name__ for v in a.ravel()[:10]}) or [type(value).__name__]
    return " and ".join(kinds)


def _broadcast(**arrays):
    names = list(arrays)
    values = [_numbers(n, v) for n, v in arrays.items()]
    try:
        values = np.broadcast_arrays(*values)
    except ValueError:
        shapes = ", ".join(f"{n} {v.shape}" for n, v in zip(names, values))
        raise ValueError(f"the shapes do not broadcast: {shapes}") from None
    shape = values[0].shape
    return shape, [np.ascontiguousarray(v).ravel() for v in values]


def _shaped(values: np.ndarray, shape):
    values = values.reshape(shape)
    return values[()] if shape == () else values


def _real_option(name: str, value):
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a number, not {type(value).__name__}")
    return value


def composition(tm_hh, tm_ice, *, sigma=None) -> Composition:
    """XNaCl and salinity of H2O-NaCl-CaCl2 inclusions from their melting
    temperatures, as the calculator and quenwell-batch compute them.

    tm_hh: hydrohalite (NaCl.2H2O) melting temperature, degrees C.
    tm_ice: last ice melting temperature, degrees C.
    Scalars or arrays, broadcast against each other as numpy does.
    sigma: standard uncertainty of both temperatures (degrees C, 0 to 10),
    as quenwell-batch --sigma: adds xnacl_sd and salinity_sd, propagated to
    first order within each value's branch.

    The equations hold for Tm-HH from -52 to -21.2, Tm-ice from -52 to 0
    and Tm-ice not below Tm-HH; outside, every value is NaN and ``warning``
    holds the broken rules' texts (:data:`RULES`), "; "-joined. A NaN
    temperature is a missing one: "Tm-HH is empty", as an empty cell.
    Returns a :class:`Composition`; 0-d inputs give scalars.
    """
    sigma = _real_option("sigma", sigma)
    if sigma is not None:
        _core.check_options(["--sigma=" + repr(float(sigma)) if isinstance(sigma, float)
                             else "--sigma=" + str(sigma)])
        sigma = float(sigma)
    shape, (hh, ice) = _broadcast(tm_hh=tm_hh, tm_ice=tm_ice)
    r = _core.composition(hh, ice, sigma)
    branch, warning = r["branch"], r["warning"]
    sd = [_shaped(r[k], shape) if k in r else None for k in ("xnacl_sd", "salinity_sd")]
    return Composition(_shaped(r["xnacl"], shape), _shaped(r["salinity"], shape),
                       _shaped(r["nacl"], shape), _shaped(r["cacl2"], shape),
                       _shaped(branch, shape), _shaped(warning, shape), *sd)


def h2o_nacl(tm_ice=np.nan, tm_halite=np.nan) -> NaClSalinity:
    """Salinity (wt.% NaCl) of H2O-NaCl inclusions, as quenwell-batch
    --system h2o-nacl computes it: from Tm-halite (degrees C, 0.1 to 801;
    Sterner, Hall & Bodnar 1988) where it is a number, else from Tm-ice
    (degrees C, -21.2 to 0; Bodnar 1993). Scalars or arrays, broadcast;
    NaN is a temperature not measured. Returns a :class:`NaClSalinity`.
    """
    shape, (ice, halite) = _broadcast(tm_ice=tm_ice, tm_halite=tm_halite)
    r = _core.h2o_nacl(ice, halite)
    method = np.where(r["reason"] == 0, _NACL_METHODS[r["from_halite"]], "").astype(object)
    return NaClSalinity(_shaped(r["salinity"], shape), _shaped(method, shape),
                        _shaped(_NACL_REASONS[r["reason"]], shape))


def heating(salinity, th, trap_t=None, trap_p=None, *, tm_halite=np.nan, nacl=np.nan,
            eos: Optional[str] = None) -> Heating:
    """The heating stage of inclusions that homogenize liquid + vapour to
    liquid, in H2O-NaCl, as quenwell-batch --heating computes it.

    salinity: wt.% NaCl, or NaCl + CaCl2 taken as NaCl-equivalent; th:
    homogenization temperature, degrees C. Broadcast against each other and
    against tm_halite (degrees C, NaN where halite was not seen; a
    Tm-halite at or above Th withholds the values) and nacl (wt.% NaCl of a
    salinity that also holds CaCl2, as :func:`composition` gives it; NaN for
    H2O-NaCl): where it is below the salinity, the salinity is
    NaCl-equivalent (a caution) and the halite-bearing caution follows the
    NaCl alone, as in a table.
    trap_t: a trapping temperature (degrees C): adds trap_p, the pressure at
    it on each isochore; trap_p: a trapping pressure (bar): adds trap_t.
    eos: the equations, by the names quenwell-batch --eos takes
    (:data:`EOS`, the default first; None: the default): "driesner", curved
    isochores on IAPWS-95 water (Wagner & Pruss 2002, J. Phys. Chem. Ref.
    Data 31, 387-535) with the phase relations of Driesner & Heinrich (2007,
    Geochim. Cosmochim. Acta 71, 4880-4901) and the brine volume of Driesner
    (2007, Geochim. Cosmochim. Acta 71, 4902-4919), see docs/driesner-model.md;
    "bodnar", the empirical set (density Bodnar 1983, pressure at Th
    Atkinson 2002, linear isochores Bodnar & Vityk 1994, critical point
    Knight & Bodnar 1989).

    Values the rules withhold are NaN, with the reason in ``note``; values
    given with a caution carry it there too. Returns a :class:`Heating`.
    """
    if eos is not None and not isinstance(eos, str):
        raise TypeError(f"eos must be a str, not {type(eos).__name__}")
    args = []
    for name, value in (("trap-t", trap_t), ("trap-p", trap_p)):
        value = _real_option(name.replace("-", "_"), value)
        if value is not None:
            args.append(f"--{name}={value!r}" if isinstance(value, float) else f"--{name}={value}")
    if args:
        _core.check_options(["--heating"] + args)
    shape, (s, t, h, n) = _broadcast(salinity=salinity, th=th, tm_halite=tm_halite, nacl=nacl)
    r = _core.heating(s, t, h, n, None if trap_t is None else float(trap_t),
                      None if trap_p is None else float(trap_p), eos)
    codes, texts = r["note"]
    note = np.array(texts + [""], dtype=object)[codes]
    return Heating(*(_shaped(r[k], shape) for k in ("density", "ph", "slope", "trap_p", "trap_t")),
                   _shaped(note, shape), _shaped(r["salinity"], shape))


def reverse(xnacl=None, salinity=None, *, nacl=None, cacl2=None) -> Reversal:
    """The Tm-HH and Tm-ice (degrees C) from which :func:`composition` gives
    a composition back, as quenwell-batch --reverse finds them: from xnacl
    (mass ratio) and salinity (wt.%), or from the salts nacl and cacl2
    (wt.%). Broadcast; where there are none, NaN and the reason.
    Returns a :class:`Reversal`.
    """
    salts = nacl is not None or cacl2 is not None
    if salts == (xnacl is not None or salinity is not None):
        raise TypeError("reverse takes xnacl and salinity, or nacl and cacl2")
    if salts:
        shape, (a, b) = _broadcast(nacl=nacl, cacl2=cacl2)
    else:
        shape, (a, b) = _broadcast(xnacl=xnacl, salinity=salinity)
    r = _core.reverse(a, b, salts)
    return Reversal(_shaped(r["tm_hh"], shape), _shaped(r["tm_ice"], shape),
                    _shaped(_BRANCHES[r["branch"]], shape),
                    _shaped(_REVERSE_REASONS[r["reason"]], shape))


# --- tables -----------------------------------------------------------------

# The keyword arguments that are quenwell-batch's options, by the call they
# apply to; each goes to the tool's own parser as --name (a flag when True).
_TABLE_OPTIONS = {"hh", "ice", "system", "halite", "sigma", "heating", "th", "trap_t",
                  "trap_p", "eos", "reverse", "decimal_comma", "tm_hh_unobserved"}
_SUMMARY_OPTIONS = {"group", "stat", "consistency", "summary_style"}
_PLOT_OPTIONS = {"group", "stat", "plot_type", "plot_size"}
# quenwell-batch's options that name its files and streams, which these
# calls have in their own arguments.
_NOT_OPTIONS = {"output", "o", "delimiter", "d", "summary", "plot", "help", "h", "version", "V"}
_FLAGS = {"heating", "reverse"}
_NUMBER_OPTIONS = {"sigma", "trap_t", "trap_p"}


def _option_args(options: dict, allowed: set, call: str) -> list:
    args = []
    for key, value in options.items():
        flag = "--" + key.replace("_", "-")
        if key in _NOT_OPTIONS or (
                key not in allowed and key in (_TABLE_OPTIONS | _SUMMARY_OPTIONS | _PLOT_OPTIONS)):
            raise ValueError(f"{key} does not apply to {call}")
        if value is None:
            continue
        if key in _FLAGS:
            if not isinstance(value, (bool, np.bool_)):
                raise TypeError(f"{key} must be True or False, not {type(value).__name__}")
            if value:
                args.append(flag)
        elif key == "decimal_comma":
            if not isinstance(value, (bool, np.bool_)):
                raise TypeError(f"{key} must be True or False, not {type(value).__name__}")
            args.append("--decimal-comma" if value else "--no-decimal-comma")
        elif key in _NUMBER_OPTIONS:
            _real_option(key, value)
            args.append(f"{flag}={value!r}" if isinstance(value, float) else f"{flag}={value}")
        elif key == "digits":
            if isinstance(value, bool) or not isinstance(value, numbers.Integral):
                raise TypeError(f"digits must be a whole number, not {type(value).__name__}")
            args.append(f"--digits={value}")
        elif key == "stat":
            values = [value] if isinstance(value, str) else list(value)
            for v in values:
                if not isinstance(v, str):
                    raise TypeError(f"stat must be column names, not {type(v).__name__}")
                args.append(f"--stat={v}")
        elif key == "consistency":
            if not isinstance(value, dict):
                raise TypeError(f"consistency must be a dict of QUANTITY: WIDTH, not "
                                f"{type(value).__name__}")
            for q, w in value.items():
                _real_option("a consistency width", w)
                args.append(f"--consistency={q}={w!r}" if isinstance(w, float)
                            else f"--consistency={q}={w}")
        elif isinstance(value, str):
            args.append(f"{flag}={value}")
        elif value is True:
            args.append(flag)  # an option of the tool this package does not know yet
        else:
            raise TypeError(f"{key} must be a str, not {type(value).__name__}")
    return args


def _cells(df):
    """The data frame's header and columns as the tool's cells: numbers as
    float64 (written as the shortest text that reads back the same), NaN as
    an empty cell, anything else as its text."""
    import pandas as pd
    if not isinstance(df, pd.DataFrame):
        raise TypeError(f"a pandas DataFrame is needed, not {type(df).__name__}")
    names = []
    for c in df.columns:
        if not isinstance(c, str):
            raise TypeError(f"the column names must be str, not {type(c).__name__} ({c!r})")
        names.append(c)
    columns = []
    for i in range(df.shape[1]):
        col = df.iloc[:, i]
        kind = col.dtype.kind if isinstance(col.dtype, np.dtype) else "O"
        if kind in "iuf":
            columns.append(np.ascontiguousarray(col.to_numpy(dtype=np.float64, na_value=np.nan)))
        else:
            text = col.astype(object).where(col.notna(), "")
            columns.append([v if isinstance(v, str) else str(v) for v in text])
    return names, columns, len(df)


def _frame(columns, index):
    import pandas as pd
    data = {}
    for name, text, values in columns:
        if text:
            codes, texts = values
            data[name] = np.array(texts + [""], dtype=object)[codes]
        else:
            data[name] = values
    return pd.DataFrame(data, index=index)


def evaluate(df, *, as_text: bool = False, digits: Optional[int] = None, **options):
    """A table of inclusions computed as quenwell-batch computes it.

    df: a pandas DataFrame with the columns the tool reads (Tm-HH and
    Tm-ice by their usual names, or as ``hh=``/``ice=`` name them; XNaCl and
    Salinity_wt% or NaCl_wt% and CaCl2_wt% with ``reverse=True``; Th with
    ``heating=True``). Returns a copy with the tool's result columns
    (XNaCl, Salinity_wt%, NaCl_wt%, CaCl2_wt%, Branch, Warning, the sd and
    heating columns; Tm-HH, Tm-ice, Branch, Warning when reversed) as
    numbers (NaN where the tool writes an empty cell) and texts; every other
    column unchanged, a result column the frame has already replaced.

    The tool's table options as keywords: hh, ice, system ("h2o-nacl-cacl2"
    or "h2o-nacl"), halite, sigma, heating, th, trap_t, trap_p, eos, reverse,
    decimal_comma, tm_hh_unobserved ("maximum": an empty Tm-HH taken as the
    calculator advises); any other option the tool has goes to it as
    --name=value (a flag when True). as_text=True gives the result cells as the tool's text
    instead, with ``digits`` decimals (0 to 17). Option errors raise
    ValueError in the tool's words, which name its options (--sigma ...).
    """
    if digits is not None and not as_text:
        raise ValueError("digits only applies to the results as text: add as_text=True")
    if digits is not None:
        options["digits"] = digits
    args = _option_args(options, _TABLE_OPTIONS | {"digits"}, "evaluate")
    names, cells, rows = _cells(df)
    columns = _core.evaluate(names, cells, rows, ["--delimiter=,"] + args, bool(as_text))
    out = df.copy()
    results = _frame(columns, df.index)
    for name in results.columns:  # a column the frame has already is replaced in place
        out[name] = results[name].to_numpy()
    return out


def summarize(df, group: Optional[str] = None, *, as_text: bool = False,
              digits: Optional[int] = None, **options):
    """The summary per group (a fluid-inclusion assemblage) of a table, as
    quenwell-batch --summary writes it: a DataFrame with the group column,
    n, n_computed, then Q_mean, Q_sd, Q_median, Q_min, Q_max, Q_range and
    Q_w90 (the narrowest interval holding 90% of the values) of Tm-HH,
    Tm-ice, XNaCl, Salinity_wt%, NaCl_wt%, CaCl2_wt%, of a Th column or the
    ``stat=`` columns and, with heating=True, the heating values; with
    ``consistency={"Th": 15}`` a column Consistent (yes, no, too few).

    group: the column that groups the rows (one group "all" without).
    summary_style="paper": the table a paper shows ("mean ± sd" per
    quantity, as text), as --summary-style paper.
    The options of :func:`evaluate` apply too. Numbers as floats (NaN where
    the tool's cell is empty), or, with as_text=True, the tool's cells with
    ``digits`` decimals.
    """
    if digits is not None and not as_text:
        raise ValueError("digits only applies to the results as text: add as_text=True")
    if digits is not None:
        options["digits"] = digits
    options["group"] = group
    args = _option_args(options, _TABLE_OPTIONS | _SUMMARY_OPTIONS | {"digits"}, "summarize")
    names, cells, rows = _cells(df)
    columns = _core.summarize(names, cells, rows,
                              ["--delimiter=,", "-o", os.devnull + ".table",
                               "--summary", os.devnull + ".summary"] + args, bool(as_text))
    out = _frame(columns, None)
    for c in ("n", "n_computed"):  # counts, where they are numbers
        if c in out.columns and out[c].dtype.kind == "f":
            out[c] = out[c].astype(np.int64)
    return out


class Diagram:
    """A diagram as quenwell-batch --plot draws it, as SVG text (shown
    inline in a notebook)."""

    def __init__(self, svg: str):
        self.svg = svg

    def _repr_svg_(self) -> str:
        return self.svg

    def save(self, path) -> None:
        """Writes the SVG document to ``path``."""
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.svg)


def plot(df, kind: str = "salinity-xnacl", path=None, *, group: Optional[str] = None,
         name: str = "-", size: Optional[str] = None, **options) -> Diagram:
    """Draws a table's diagram as quenwell-batch --plot does, as SVG.

    kind: "salinity-xnacl" (salinity against XNaCl among the ice-melting
    isotherms), "ternary" (the water-rich corner of H2O-NaCl-CaCl2),
    "th-salinity" (salinity against Th: each group's range and mean) or
    "isochores" (with heating=True: each row's isochore and the L-V
    curves). group: colours the points by this column, with a legend.
    size: "WIDTHxHEIGHT" (its aspect ratio). name: the table's name as the
    diagram shows it (as the tool's FILE). path: also writes the SVG there
    (a name ending in .svg). The options of :func:`evaluate` apply too.
    Returns a :class:`Diagram`, shown inline in a notebook.
    """
    if not isinstance(kind, str):
        raise TypeError(f"kind must be a str, not {type(kind).__name__}")
    if not isinstance(name, str):
        raise TypeError(f"name must be a str, not {type(name).__name__}")
    options.update(plot_type=kind, group=group, plot_size=size)
    args = _option_args(options, _TABLE_OPTIONS | _PLOT_OPTIONS, "plot")
    names, cells, rows = _cells(df)
    if path is not None:
        path = os.fspath(path)
        if not isinstance(path, str):
            raise TypeError("path must be a str or os.PathLike of str")
        if not path.lower().endswith(".svg"):
            raise ValueError(f"plot writes SVG: path must end in .svg, not '{path}'")
    with tempfile.TemporaryDirectory() as tmp:
        target = os.path.join(tmp, "diagram.svg") if path is None else path
        _core.plot(names, cells, rows, ["--delimiter=,", "--plot=" + target] + args + ["--", name])
        with open(target, encoding="utf-8") as f:
            return Diagram(f.read())

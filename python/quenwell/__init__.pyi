"""Type stubs of the quenwell package. Temperatures in degrees C, salinities
in wt.%, pressures in bar, densities in g/cm3."""
from os import PathLike
from typing import Any, Dict, Iterable, NamedTuple, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt
import pandas as pd

__version__: str
RULES: Tuple[str, ...]
EOS: Tuple[str, ...]

_Numbers = npt.ArrayLike
_Array = Any  # an ndarray of the broadcast shape, or a scalar for 0-d inputs


class Composition(NamedTuple):
    xnacl: _Array
    salinity: _Array
    nacl: _Array
    cacl2: _Array
    branch: _Array
    warning: _Array
    xnacl_sd: Optional[_Array] = ...
    salinity_sd: Optional[_Array] = ...


class NaClSalinity(NamedTuple):
    salinity: _Array
    method: _Array
    warning: _Array


class Heating(NamedTuple):
    density: _Array
    ph: _Array
    slope: _Array
    trap_p: _Array
    trap_t: _Array
    note: _Array
    salinity: _Array


class Reversal(NamedTuple):
    tm_hh: _Array
    tm_ice: _Array
    branch: _Array
    warning: _Array


class Diagram:
    svg: str
    def __init__(self, svg: str) -> None: ...
    def _repr_svg_(self) -> str: ...
    def save(self, path: Union[str, PathLike[str]]) -> None: ...


def composition(tm_hh: _Numbers, tm_ice: _Numbers, *,
                sigma: Optional[float] = ...) -> Composition: ...
def h2o_nacl(tm_ice: _Numbers = ..., tm_halite: _Numbers = ...) -> NaClSalinity: ...
def heating(salinity: _Numbers, th: _Numbers, trap_t: Optional[float] = ...,
            trap_p: Optional[float] = ..., *, tm_halite: _Numbers = ...,
            nacl: _Numbers = ..., eos: Optional[str] = ...) -> Heating: ...
def reverse(xnacl: Optional[_Numbers] = ..., salinity: Optional[_Numbers] = ..., *,
            nacl: Optional[_Numbers] = ..., cacl2: Optional[_Numbers] = ...) -> Reversal: ...
def evaluate(df: pd.DataFrame, *, as_text: bool = ..., digits: Optional[int] = ...,
             hh: Optional[str] = ..., ice: Optional[str] = ..., system: Optional[str] = ...,
             halite: Optional[str] = ..., sigma: Optional[float] = ...,
             heating: bool = ..., th: Optional[str] = ..., trap_t: Optional[float] = ...,
             trap_p: Optional[float] = ..., eos: Optional[str] = ..., reverse: bool = ...,
             decimal_comma: Optional[bool] = ..., tm_hh_unobserved: Optional[str] = ...,
             **options: Any) -> pd.DataFrame: ...
def summarize(df: pd.DataFrame, group: Optional[str] = ..., *, as_text: bool = ...,
              digits: Optional[int] = ..., stat: Union[str, Iterable[str], None] = ...,
              consistency: Optional[Dict[str, float]] = ..., summary_style: Optional[str] = ...,
              **options: Any) -> pd.DataFrame: ...
def plot(df: pd.DataFrame, kind: str = ..., path: Union[str, PathLike[str], None] = ..., *,
         group: Optional[str] = ..., name: str = ..., size: Optional[str] = ...,
         stat: Union[str, Iterable[str], None] = ..., **options: Any) -> Diagram: ...

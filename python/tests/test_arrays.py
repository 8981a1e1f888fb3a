"""The array functions: broadcasting, scalars, empty arrays, NaN, dtypes."""
import math

import numpy as np
import pandas as pd
import pytest

import quenwell


def test_broadcasts_like_numpy():
    hh = np.array([[-30.0], [-25.0]])
    ice = np.array([-10.0, -5.0, -27.0])
    r = quenwell.composition(hh, ice, sigma=0.1)
    assert all(a.shape == (2, 3) for a in r if a is not None)
    for i in range(2):
        for j in range(3):
            one = quenwell.composition(hh[i, 0], ice[j], sigma=0.1)
            for field, a, b in zip(r._fields, r, one):
                same = a[i, j] == b or (isinstance(b, float) and math.isnan(b) and
                                        math.isnan(a[i, j]))
                assert same, (field, i, j)
    # Any sequence of numbers, and a pandas Series.
    s = quenwell.composition(pd.Series([-30, -25]), [-10.0, -5.0])
    assert s.salinity.shape == (2,)


def test_scalars_give_scalars():
    r = quenwell.composition(-25, -10)
    assert isinstance(r.xnacl, float) and isinstance(r.branch, str)
    assert r.branch == "ternary" and r.warning == "" and r.xnacl_sd is None
    assert math.isclose(r.nacl + r.cacl2, r.salinity)


def test_empty_arrays():
    for r in [quenwell.composition([], []), quenwell.reverse([], []),
              quenwell.h2o_nacl([], []), quenwell.heating([], [])]:
        assert all(np.shape(a) == (0,) for a in r if a is not None)


def test_nan_and_infinity_are_values_with_a_reason():
    r = quenwell.composition([np.nan, -30, np.nan, np.inf, -np.inf], [-10, np.nan, np.nan, -5, -5])
    assert np.isnan(r.salinity).all()
    # A NaN reads as an empty cell (test_tables: the tool's reasons for them).
    assert r.warning[0].startswith("Tm-HH is empty")
    assert list(r.warning[1:]) == ["Tm-ice is empty", "Tm-HH is empty; Tm-ice is empty",
                                   "; ".join([quenwell.RULES[0], quenwell.RULES[4]]),
                                   quenwell.RULES[1]]
    assert list(r.branch) == [""] * 5
    h = quenwell.heating([np.nan, 10.0], [200.0, np.inf])
    assert np.isnan(h.density).all() and all(h.note)
    # The rules of a salinity no temperature gives: negative, and above
    # halite saturation without a Tm-halite.
    notes = quenwell._core.heating_notes("bodnar")
    assert quenwell.heating(-1.0, 200.0, eos="bodnar").note == notes[0]
    assert quenwell.heating(35.0, 100.0, eos="bodnar").note in notes
    rv = quenwell.reverse([np.nan], [10.0])
    assert rv.warning[0] == "XNaCl is not a number" and np.isnan(rv.tm_hh[0])


@pytest.mark.parametrize("call", [
    lambda: quenwell.composition("-25", -10),
    lambda: quenwell.composition([True], [-10]),
    lambda: quenwell.composition([-25 + 1j], [-10]),
    lambda: quenwell.composition(np.array(["2024-01-01"], dtype="datetime64[D]"), [-10]),
    lambda: quenwell.composition([-25, "x"], [-10, -10]),
    lambda: quenwell.composition(-25, -10, sigma="0.1"),
    lambda: quenwell.heating(10, 200, eos=1),
    lambda: quenwell.evaluate({"Tm-HH": [-25], "Tm-ice": [-10]}),
    lambda: quenwell.evaluate(pd.DataFrame({"Tm-HH": [-25], "Tm-ice": [-10]}), heating="yes"),
    lambda: quenwell.evaluate(pd.DataFrame({"Tm-HH": [-25], "Tm-ice": [-10]}), hh=1),
    lambda: quenwell.evaluate(pd.DataFrame({"Tm-HH": [-25], "Tm-ice": [-10]}), as_text=True,
                              digits=2.0),
])
def test_wrong_types_raise_type_error(call):
    with pytest.raises(TypeError):
        call()


def test_wrong_shapes_and_values_raise_value_error():
    with pytest.raises(ValueError, match="broadcast"):
        quenwell.composition([-25, -30], [-10, -5, -1])
    with pytest.raises(ValueError, match="^--sigma must be"):
        quenwell.composition(-25, -10, sigma=11)
    with pytest.raises(ValueError, match="^eos must be .*, not 'driesner2'$"):
        quenwell.heating(10, 200, eos="driesner2")
    with pytest.raises(ValueError, match="^--trap-t must be"):
        quenwell.heating(10, 200, trap_t=float("inf"))


def test_version_is_the_projects():
    import re
    from conftest import SOURCE
    cmake = (SOURCE / "CMakeLists.txt").read_text()
    assert quenwell.__version__ == re.search(r"project\(Quenwell VERSION (\S+)", cmake).group(1)

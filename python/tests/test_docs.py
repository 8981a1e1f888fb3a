"""The worked example of docs/python.md runs as written."""
import re

from conftest import DOCS


def test_worked_example_runs(tmp_path, monkeypatch, capsys):
    text = (DOCS / "python.md").read_text(encoding="utf-8")
    code = "\n".join(re.findall(r"```python\n(.*?)```", text, flags=re.S))
    (tmp_path / "docs").symlink_to(DOCS)
    monkeypatch.chdir(tmp_path)
    namespace = {}
    exec(compile(code, "docs/python.md", "exec"), namespace)
    assert (tmp_path / "salinity-th.png").stat().st_size > 0
    assert namespace["diagram"]._repr_svg_() == (tmp_path / "diagram.svg").read_text()
    assert "Q1-A" in capsys.readouterr().out

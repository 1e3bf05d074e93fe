#!/usr/bin/env python3
"""Checks the layering of src/: a folder includes only folders below it, and
only the window layer (gui/) and main.cpp include Qt.

Usage: layout_test.py SRC_DIR. Before it checks SRC_DIR, it checks itself on
a small tree with known faults, so a checker that finds nothing fails too.
"""
import pathlib
import re
import sys
import tempfile

# Lowest first; main.cpp at the top of src/ sits above all of them.
LAYERS = ["platform", "ftp", "shares", "settings", "texts", "binding", "web", "app", "gui"]
TOP = len(LAYERS)
QT_ALLOWED = {"gui", None}  # None: files at the top of src/ (main.cpp)

# Any spelling of an include directive: spaces after '#', before and after the
# keyword, quotes or angle brackets; comments after it do not matter.
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# Qt's own headers: <QWidget>, <QtCore/qobject.h>, <qglobal.h>, and the
# moc output that only Qt code includes.
QT_HEADER = re.compile(r'^(Q[A-Za-z0-9]*|Qt[A-Za-z]*/.*|q[a-z0-9_]*\.h)$|\.moc$|^moc_')
SOURCE = re.compile(r'\.(h|hh|hpp|c|cc|cpp|cxx|inc|ipp)$')


def layer_of(src: pathlib.Path, path: pathlib.Path):
    """The layer folder a file belongs to, None for the top of src/, or
    'outside' for a file that is not under src/ at all."""
    try:
        parts = path.resolve().relative_to(src.resolve()).parts
    except ValueError:
        return "outside"
    return parts[0] if len(parts) > 1 else None


def rank(layer):
    return TOP if layer is None else LAYERS.index(layer) if layer in LAYERS else -1


def resolve(src: pathlib.Path, including: pathlib.Path, name: str):
    """Where a quoted include lands: beside the including file first, then
    from src/ (the include root). None when it names no file of the tree."""
    for base in (including.parent, src):
        candidate = base / name
        if candidate.is_file():
            return candidate
    return None


def problems(src: pathlib.Path):
    found = []
    files = [p for p in src.rglob("*") if p.is_file() and SOURCE.search(p.name)]
    for path in files:
        layer = layer_of(src, path)
        if layer is not None and layer not in LAYERS:
            found.append(f"{path}: folder '{layer}' is not a layer of the build")
            continue
        text = path.read_text(errors="replace").replace("\\\n", "")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            delimiter, name = match.groups()
            where = f"{path}:{number}: {line.strip()}"
            if QT_HEADER.search(pathlib.PurePath(name).name) or QT_HEADER.search(name):
                if layer not in QT_ALLOWED:
                    found.append(f"{where}: Qt outside the window layer")
                continue
            target = resolve(src, path, name)
            if target is None:
                if delimiter == '"' and "/" in name and name.split("/")[0] in LAYERS:
                    found.append(f"{where}: names a file that does not exist")
                continue
            target_layer = layer_of(src, target)
            if target_layer == "outside":
                found.append(f"{where}: reaches outside src/")
            elif rank(target_layer) > rank(layer):
                found.append(f"{where}: '{layer or 'main'}' includes the higher layer '{target_layer or 'main'}'")
    return found


def self_check():
    """The checker must see each kind of fault in a tree made for it."""
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "src"
        files = {
            "platform/a.h": "#pragma once\n",
            "ftp/b.h": '#include "platform/a.h"\n',           # fine: downward
            "ftp/c.cpp": '#include "b.h"\n',                     # fine: same folder
            "ftp/up.cpp": '# include "binding/d.h"\n',           # upward
            "ftp/rel.cpp": '#include "../binding/d.h"\n',        # upward, relative
            "binding/d.h": '#include "ftp/b.h"\n',
            "shares/qt.cpp": "#include <QString>\n",             # Qt below gui
            "texts/qt2.h": "#  include  <QtCore/qstring.h>\n",   # Qt below gui
            "gui/w.cpp": '#include <QWidget>\n#include "app/e.h"\n',
            "app/e.h": '#include "gui/w.h"\n',                   # upward
            "gui/w.h": "#pragma once\n",
            "main.cpp": '#include "gui/w.h"\n#include <QApplication>\n',
        }
        for name, text in files.items():
            path = src / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        found = "\n".join(problems(src))
        expected = ["ftp/up.cpp", "ftp/rel.cpp", "shares/qt.cpp", "texts/qt2.h", "app/e.h"]
        missed = [name for name in expected if name not in found]
        wrong = [name for name in ("ftp/b.h", "ftp/c.cpp", "gui/w.cpp", "main.cpp") if name in found]
        if missed or wrong or found.count("\n") + 1 != len(expected):
            sys.exit(f"layout checker is broken: missed {missed}, wrongly flagged {wrong}\n{found}")


def main():
    self_check()
    src = pathlib.Path(sys.argv[1])
    found = problems(src)
    for line in found:
        print(line)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()

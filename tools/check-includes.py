#!/usr/bin/env python3
"""Checks every include of the product's sources against ARCHITECTURE.md.

Usage: check-includes.py ROOT          report arrows outside the allowed ones
       check-includes.py --self-test ROOT
                                       copies ROOT's sources to a scratch folder,
                                       plants forbidden includes, rowless folders
                                       and loops of rows there and expects each
                                       to be reported
Exit code 0 when the check passes, 1 otherwise.

The rules, as ARCHITECTURE.md states them: a source file's row is the longest
row of the include table that starts its path. Inside base, engine and sk every
folder that holds sources has a row of its own. A name on the right of a row
that is itself a row allows the headers of that row alone (a folder inside it
with a row of its own is named on its own); any other name allows every header
under it. No rows allow each other, directly or round a longer loop, except the
rows of one layer in the one-layer table, which count as one row.
"""
import os
import re
import shutil
import sys
import tempfile

TOP_FOLDERS = ("base", "engine", "net", "sk", "External")
# Every folder with sources inside these has a row of its own.
ROW_TOPS = ("base", "engine", "sk")
SOURCE_SUFFIXES = (".cpp", ".c", ".h", ".hpp", ".inl")
HEADER_SUFFIXES = (".h", ".hpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
TABLE_HEADS = ("folder", "header", "layer")


def read_table(text, name):
    begin = text.find("<!-- %s: begin -->" % name)
    end = text.find("<!-- %s: end -->" % name)
    if begin < 0 or end < 0:
        raise SystemExit("ARCHITECTURE.md has no %s table" % name)
    rows = {}
    for line in text[begin:end].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or cells[0] in TABLE_HEADS or cells[0].startswith("---"):
            continue
        rows[cells[0]] = cells[1].split()
    return rows


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def rule_folder(path, rules):
    """The longest row that starts path, or None."""
    while path:
        if path in rules:
            return path
        path = path.rpartition("/")[0]
    return None


def name_allows(rules, name, target):
    """True when a name on the right of a row allows including target."""
    if name in rules:
        return rule_folder(target, rules) == name
    return under(target, name)


def sources(root):
    """(folder, file) pairs of the product's sources, relative to root."""
    for top in TOP_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            rel = os.path.relpath(folder, root).replace(os.sep, "/")
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield rel, rel + "/" + name


def check(root):
    with open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8") as f:
        text = f.read()
    rules = read_table(text, "include-rules")
    headers = read_table(text, "platform-headers")
    layers = read_table(text, "one-layer")
    problems = []
    rowless = set()
    header_rows = set()
    for folder, rel in sources(root):
        if folder.split("/")[0] in ROW_TOPS and folder not in rules:
            if folder not in rowless:
                rowless.add(folder)
                problems.append("%s: folder has no row in ARCHITECTURE.md" % folder)
            continue
        own = rule_folder(rel, rules)
        if rel.endswith(HEADER_SUFFIXES):
            header_rows.add(own)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(2).replace("\\", "/")
                where = "%s:%d" % (rel, number)
                lower = target.lower()
                if lower in headers:
                    if not any(under(rel, allowed) for allowed in headers[lower]):
                        problems.append("%s: <%s> outside the platform and device folders" % (where, target))
                    continue
                if target.split("/")[0] not in TOP_FOLDERS:
                    continue
                if own is None:
                    problems.append("%s: folder has no row in ARCHITECTURE.md" % where)
                elif not any(name_allows(rules, allowed, target) for allowed in rules[own]):
                    problems.append("%s: %s may not include %s" % (where, own, target))
    problems.extend(check_layers(rules, layers))
    problems.extend(check_table_loops(rules, layers, header_rows))
    return problems


def reaches(rules, name, row):
    """True when a name on the right of a row allows headers that belong to row."""
    if name in rules:
        return name == row
    return under(row, name) or (under(name, row) and rule_folder(name, rules) == row)


def check_layers(rules, layers):
    problems = []
    seen = {}
    for layer, rows in sorted(layers.items()):
        for row in rows:
            if row not in rules:
                problems.append("ARCHITECTURE.md: layer %s names %s, which has no row" % (layer, row))
            elif row in seen:
                problems.append("ARCHITECTURE.md: %s stands in layers %s and %s" % (row, seen[row], layer))
            seen[row] = layer
    return problems


def check_table_loops(rules, layers, header_rows):
    """No rows allow each other: the lower one declares a hook, the higher one sets it.

    A row reaches another when one of its names allows that row's headers; a row
    without headers cannot be included and reaches nothing back. The rows of a
    layer of the one-layer table count as one node."""
    node = {row: row for row in rules}
    for layer, rows in layers.items():
        for row in rows:
            node[row] = "the layer %s" % layer
    edges = {}
    for row, names in rules.items():
        for other in header_rows:
            if other is None or node[other] == node[row]:
                continue
            if any(reaches(rules, name, other) for name in names):
                edges.setdefault(node[row], set()).add(node[other])
    problems = []
    for component in strong_components(edges):
        loop = cycle_through(edges, component)
        if len(loop) == 3:
            problems.append("ARCHITECTURE.md: %s and %s allow each other" % tuple(sorted(loop[:2])))
        else:
            problems.append("ARCHITECTURE.md: %s allow each other round a loop" % " -> ".join(loop))
    return problems


def strong_components(edges):
    """Sets of two or more nodes that reach each other (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            v, children = work[-1]
            advanced = False
            for w in children:
                if w not in index:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[v] = min(low[v], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                component = set()
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.add(w)
                    if w == v:
                        break
                if len(component) > 1:
                    found.append(component)
    return found


def cycle_through(edges, component):
    """One loop inside a strong component, from its first node back to it."""
    start = min(component)
    previous = {start: None}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(edges.get(v, ())):
            if w == start:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if w in component and w not in previous:
                previous[w] = v
                queue.append(w)
    return sorted(component)


def self_test(root):
    plants = [
        ("base/rtl/Str.h", '#include "sk/main/Client.h"\n', "base/rtl may not include sk/main/Client.h"),
        ("base/compress/Cmp.h", '#include "engine/event/Event.h"\n', "base/compress may not include engine"),
        ("engine/event/Event.h", "#include <windows.h>\n", "<windows.h> outside"),
        ("net/msg/Planted.h", '#include "sk/const/Const.h"\n', "net may not include sk/const"),
        ("engine/gr/Planted.h", '#include "engine/frame/Frame.h"\n', "engine/gr may not include engine/frame"),
        ("sk/pref/Planted.h", '#include "sk/ui/root/Ui.h"\n', "sk/pref may not include sk/ui/root/Ui.h"),
        # A row that names a folder allows its own headers, not those of a folder inside it with a row.
        ("engine/agent/Planted.h", '#include "engine/map/path/Path.h"\n',
         "engine/agent may not include engine/map/path/Path.h"),
        ("engine/planted/Planted.h", '#include "engine/gr/Gr.h"\n', "folder has no row"),
        # A folder inside a folder with a row needs its own row too, in base as in engine and sk.
        ("engine/map/planted/Planted.h", '#include "engine/map/services/MsChunk.h"\n',
         "engine/map/planted: folder has no row"),
        ("base/rtl/planted/Planted.h", "// planted\n", "base/rtl/planted: folder has no row"),
        # A row that reaches upward: the lower folder allows the higher one.
        ("ARCHITECTURE.md", ("| sk/lang | sk/lang engine base |", "| sk/lang | sk/lang sk/pref engine base |"),
         "sk/lang and sk/pref allow each other"),
        # A child that reaches its parent, which includes the child.
        ("ARCHITECTURE.md", ("| engine/services | engine/services ", "| engine/services | engine/services engine/services/postproc ",
                             "| engine/services/postproc | engine/services/postproc ",
                             "| engine/services/postproc | engine/services/postproc engine/services "),
         "engine/services and engine/services/postproc allow each other"),
        # A longer loop: the path build's shapes reach the navigation engine, which reads the paths.
        ("ARCHITECTURE.md", ("| engine/map/collision | engine/map/collision ",
                             "| engine/map/collision | engine/map/collision engine/map/navengine "),
         "engine/map/collision -> engine/map/navengine -> engine/map/path -> engine/map/collision"),
        # Inside sk/ui: the shared services reach the controls drawn with their art.
        ("ARCHITECTURE.md", ("| sk/ui/shared | sk/ui/shared ", "| sk/ui/shared | sk/ui/shared sk/ui/controls "),
         "sk/ui/controls and sk/ui/shared allow each other"),
        # Base rows too: the compressor reaches the archive that stores compressed streams.
        ("ARCHITECTURE.md", ("| base/compress | base/compress ", "| base/compress | base/compress base/rtl/exe "),
         "base/compress and base/rtl/exe allow each other"),
    ]
    failures = 0
    for path, line, expected in plants:
        scratch = tempfile.mkdtemp(prefix="sk-arrows-")
        try:
            shutil.copy(os.path.join(root, "ARCHITECTURE.md"), scratch)
            for top in TOP_FOLDERS:
                if os.path.isdir(os.path.join(root, top)):
                    shutil.copytree(os.path.join(root, top), os.path.join(scratch, top))
            before = check(scratch)
            if before:
                print("the copy fails before planting: %s" % before[0])
                failures += 1
                continue
            target = os.path.join(scratch, path)
            if path == "ARCHITECTURE.md":
                # Pairs of (row as it starts, the row planted in its place).
                with open(target, encoding="utf-8") as f:
                    text = f.read()
                missing = [old for old in line[0::2] if old not in text]
                if missing:
                    print("planted rows: no row %r in ARCHITECTURE.md" % missing[0])
                    failures += 1
                    continue
                for old, new in zip(line[0::2], line[1::2]):
                    text = text.replace(old, new)
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text)
            else:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "a", encoding="utf-8") as f:
                    f.write(line)
            found = check(scratch)
            if not any(expected in p for p in found):
                print("planted %r in %s: not reported (%s)" % (line, path, found))
                failures += 1
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    print("planted includes: %d reported of %d" % (len(plants) - failures, len(plants)))
    return failures == 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return 0 if self_test(argv[2]) else 1
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems = check(argv[1])
    for p in problems:
        print(p)
    print("include arrows: %d outside ARCHITECTURE.md" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

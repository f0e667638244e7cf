#!/usr/bin/env python3
"""Checks every include of the product's sources against ARCHITECTURE.md.

Usage: check-includes.py ROOT          report arrows outside the allowed ones
       check-includes.py --self-test ROOT
                                       copies ROOT's sources to a scratch folder,
                                       plants forbidden includes there and
                                       expects each to be reported
Exit code 0 when the check passes, 1 otherwise.
"""
import os
import re
import shutil
import sys
import tempfile

TOP_FOLDERS = ("base", "engine", "net", "sk", "External")
SOURCE_SUFFIXES = (".cpp", ".c", ".h", ".hpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_table(text, name):
    begin = text.find("<!-- %s: begin -->" % name)
    end = text.find("<!-- %s: end -->" % name)
    if begin < 0 or end < 0:
        raise SystemExit("ARCHITECTURE.md has no %s table" % name)
    rows = {}
    for line in text[begin:end].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or cells[0] in ("folder", "header") or cells[0].startswith("---"):
            continue
        rows[cells[0]] = cells[1].split()
    return rows


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def rule_folder(path, rules):
    best = None
    for folder in rules:
        if under(path, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def check(root):
    with open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8") as f:
        text = f.read()
    rules = read_table(text, "include-rules")
    headers = read_table(text, "platform-headers")
    problems = []
    for top in TOP_FOLDERS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = rule_folder(rel, rules)
                with open(full, encoding="utf-8", errors="replace") as f:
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
                        elif not any(under(target, allowed) for allowed in rules[own]):
                            problems.append("%s: %s may not include %s" % (where, own, target))
    problems.extend(check_table_loops(rules))
    return problems


def allows(rules, row, other):
    """True when folder row's allowed names reach headers that belong to other's row."""
    for name in rules[row]:
        if under(other, name) or (under(name, other) and rule_folder(name, rules) == other):
            return True
    return False


def check_table_loops(rules):
    """Rows inside engine and sk never allow each other: the lower one declares a hook."""
    inner = sorted(r for r in rules if r.split("/")[0] in ("engine", "sk") and "/" in r)
    problems = []
    for i, a in enumerate(inner):
        for b in inner[i + 1:]:
            if under(a, b) or under(b, a):
                continue
            if allows(rules, a, b) and allows(rules, b, a):
                problems.append("ARCHITECTURE.md: %s and %s allow each other" % (a, b))
    return problems


def self_test(root):
    plants = [
        ("base/rtl/Str.h", '#include "sk/main/Client.h"\n', "base/rtl may not include sk/main/Client.h"),
        ("base/compress/Cmp.h", '#include "engine/event/Event.h"\n', "base/compress may not include engine"),
        ("engine/event/Event.h", "#include <windows.h>\n", "<windows.h> outside"),
        ("net/msg/Planted.h", '#include "sk/const/Const.h"\n', "net may not include sk/const"),
        ("engine/gr/Planted.h", '#include "engine/frame/Frame.h"\n', "engine/gr may not include engine/frame"),
        ("sk/pref/Planted.h", '#include "sk/ui/Ui.h"\n', "sk/pref may not include sk/ui/Ui.h"),
        ("engine/planted/Planted.h", '#include "engine/gr/Gr.h"\n', "folder has no row"),
        ("ARCHITECTURE.md", "", "sk/lang and sk/net allow each other"),
    ]
    failures = 0
    for path, line, expected in plants:
        scratch = tempfile.mkdtemp(prefix="sk-arrows-")
        try:
            shutil.copy(os.path.join(root, "ARCHITECTURE.md"), scratch)
            for top in TOP_FOLDERS:
                if os.path.isdir(os.path.join(root, top)):
                    shutil.copytree(os.path.join(root, top), os.path.join(scratch, top))
            if check(scratch):
                print("the copy fails before planting: %s" % check(scratch)[0])
                failures += 1
                continue
            target = os.path.join(scratch, path)
            if path == "ARCHITECTURE.md":
                # A row that reaches upward: the lower folder allows the higher one.
                with open(target, encoding="utf-8") as f:
                    text = f.read()
                text = text.replace("| sk/lang | sk/lang engine base |", "| sk/lang | sk/lang sk/net engine base |")
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text)
            else:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "a", encoding="utf-8") as f:
                    f.write(line)
            found = check(scratch)
            if not any(expected in p for p in found):
                print("planted %r in %s: not reported (%s)" % (line.strip(), path, found))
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

#!/usr/bin/python3
"""Writes the copies of libzarf's status-code table from include/zarf_errors.inc.

    scripts/gen-error-table.py          rewrite them
    scripts/gen-error-table.py --check  exit 1 (naming the files) when one differs

The copies are the #define block of include/zarf_errors.h, the Python
binding's python/zarf/_error_table.py and the table of error codes in
docs/api.md; each is written between its markers, the rest of the file stays.
The codes that man/libzarf.3 picks out are checked against the table too.
"""

import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "include", "zarf_errors.inc")
HEADER = os.path.join(ROOT, "include", "zarf_errors.h")
PYTHON = os.path.join(ROOT, "python", "zarf", "_error_table.py")
DOC = os.path.join(ROOT, "docs", "api.md")
MAN = os.path.join(ROOT, "man", "libzarf.3")

_STRING = r'"((?:[^"\\]|\\.)*)"'
ROW = re.compile(r"^ZRF_ERROR\((\w+),\s*(-?\d+),\s*" + _STRING + r",\s*" + _STRING + r"\)", re.M)
MAN_ENTRY = re.compile(r"^\.B (\\-)?(\d+) (ZRF_\w+)$", re.M)
GENERATOR = "scripts/gen-error-table.py"

HEADER_BEGIN = f"/* The codes of zarf_errors.inc, written by {GENERATOR}. */\n"
HEADER_END = "/* End of the codes. */\n"
DOC_BEGIN = f"<!-- The rows are written from include/zarf_errors.inc by {GENERATOR}. -->\n"
DOC_END = "<!-- End of the error table. -->\n"


def rows(text):
    """[(name, code, message, details)] in the table's order."""
    found = [(m[1], int(m[2]), m[3], m[4]) for m in ROW.finditer(text)]
    if not found or len(found) != len(re.findall(r"^ZRF_ERROR\(", text, re.M)):
        raise SystemExit(f"{TABLE}: a ZRF_ERROR row is not of the form NAME, code, \"message\", \"details\"")
    for kind, keys in (("name", [r[0] for r in found]), ("code", [r[1] for r in found])):
        repeated = sorted({k for k in keys if keys.count(k) > 1}, key=str)
        if repeated:
            raise SystemExit(f"{TABLE}: repeated {kind}: {repeated}")
    return found


def header_block(table):
    defines = [f"#define {name} {code if code >= 0 else f'({code})'}" for name, code, _, _ in table]
    width = max(len(d) for d in defines)
    return "".join(f"{d.ljust(width)} /* {row[2]} */\n" for d, row in zip(defines, table))


def python_module(table):
    lines = [f'"""libzarf\'s status codes, written from include/zarf_errors.inc by {GENERATOR}."""\n', "\n"]
    lines += [f"{name} = {code}\n" for name, code, _, _ in table]
    lines += ["\n", "# code -> (name, message)\n", "CODES = {\n"]
    lines += [f'    {name}: ("{name}", "{message}"),\n' for name, _, message, _ in table]
    lines.append("}\n")
    return "".join(lines)


def doc_block(table):
    lines = ["| Code | Name | Message (`ZrfErrorText`) | Meaning |\n", "|---|---|---|---|\n"]
    for name, code, message, details in table:
        lines.append(f"| {code} | `{name}` | {message} | {details} |\n")
    return "".join(lines)


def between(path, text, begin, end, block):
    """text with what lies between the marker lines replaced by block."""
    start = text.find(begin)
    stop = text.find(end, start + len(begin)) if start >= 0 else -1
    if start < 0 or stop < 0:
        raise SystemExit(f"{path}: markers {begin.strip()!r} ... {end.strip()!r} not found")
    return text[: start + len(begin)] + block + text[stop:]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def wanted(table):
    """path -> the text the file should have."""
    return {
        HEADER: between(HEADER, read(HEADER), HEADER_BEGIN, HEADER_END, header_block(table)),
        PYTHON: python_module(table),
        DOC: between(DOC, read(DOC), DOC_BEGIN, DOC_END, doc_block(table)),
    }


def man_mismatches(table):
    """The entries of the man page whose code and name disagree with the table."""
    codes = {name: code for name, code, _, _ in table}
    entries = [(m[3], -int(m[2]) if m[1] else int(m[2])) for m in MAN_ENTRY.finditer(read(MAN))]
    if not entries:
        raise SystemExit(f"{MAN}: no error codes found")
    return [f"{name} {code}" for name, code in entries if codes.get(name) != code]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report files that differ")
    args = parser.parse_args()
    table = rows(read(TABLE))
    stale = []
    for path, text in wanted(table).items():
        current = read(path) if os.path.exists(path) else None
        if current == text:
            continue
        stale.append(os.path.relpath(path, ROOT))
        if not args.check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check and stale:
        print(f"differ from include/zarf_errors.inc: {', '.join(stale)}; run {GENERATOR}", file=sys.stderr)
        return 1
    wrong = man_mismatches(table)
    if wrong:
        print(f"man/libzarf.3 gives codes that include/zarf_errors.inc does not: {', '.join(wrong)}", file=sys.stderr)
        return 1
    for path in stale:
        print(f"wrote {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

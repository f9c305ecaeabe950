#!/usr/bin/python3
"""Checks that the library's folders include only downwards.

Every `#include "folder/..."` line under src/ and dsc/ must name a folder at
the including file's own layer or below it. LAYERS below is the one place
where the order is written down; docs/internals.md shows the same list
between its layer markers, and this check fails when the two differ. It also
checks the map of include/zarf_api.inc: every section names the files of
src/api/ that define its functions.

Usage: check_layers.py REPO_ROOT
"""
import os
import re
import sys

# Bottom first. A folder may include from its own folder and from any
# folder listed before it; `include/` (the public headers) is open to all.
LAYERS = [
    ("base", "exception, thrower, mutex, handle-owned lock, checked arithmetic, hand-out of memory, diagnostic log"),
    ("dsc", "text conversions between UTF-8, wide and the locale's encoding"),
    ("text", "narrow (locale) text at the entry points"),
    ("io", "the storage interface and its file handle classes: disk, extendable, in-memory, partial; stream modes, OS paths, advisory locks"),
    ("format", "the on-disk format: lead-ins, metadata, indexes, chunk layouts, data types, object paths"),
    ("model", "file, objects, properties, indexes added, the per-handle state"),
    ("loader", "reading a file's segments into the model, index rebuild, pieces"),
    ("writer", "segments from pending changes: flush, held-back data, renames"),
    ("advio", "advanced I/O: direct raw reads and writes, reservations, positions"),
    ("scaling", "scaling information and the scalers (msrl/ framework, smcu/ scalers)"),
    ("reader", "raw, value and string reads, scaled delivery, device raw data"),
    ("bufread", "filters, iterators, buffered reading, object listing"),
    ("registry", "the process's open files, handles, per-path locks and API flags"),
    ("maint", "defragmentation, data deletion, format conversion"),
    ("api", "exported functions and their twins, open and close procedures"),
]

# Headers that only the entry points may use, whatever their layer: the
# handle registry (with the API flags) and the per-path file locks.
API_ONLY = {
    "registry/zrfHandleRegistry.h": ("api", "registry"),
    "registry/zrfFileLockGuard.h": ("api", "registry"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
DOC = "docs/internals.md"
DOC_BEGIN = "<!-- layers: begin -->"
DOC_END = "<!-- layers: end -->"


def layer_rank():
    return {name: i for i, (name, _) in enumerate(LAYERS)}


def folder_of(path):
    """The layer folder of a path relative to src/ (or the repository for dsc/)."""
    return path.split("/", 1)[0] if "/" in path else None


def source_files(root):
    for top in ("src", "dsc"):
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp", ".inc")):
                    full = os.path.join(dirpath, name)
                    rel = os.path.relpath(full, os.path.join(root, "src")) if top == "src" else os.path.relpath(full, root)
                    yield full, rel


def include_faults(root):
    rank = layer_rank()
    faults = []
    for full, rel in source_files(root):
        own = folder_of(rel)
        if own not in rank:
            faults.append(f"{rel}: folder '{own}' is not in the layer table")
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                other = folder_of(target)
                if other is None:
                    continue  # a public header of include/
                where = f"{rel}:{number}: includes \"{target}\""
                if other not in rank:
                    faults.append(f"{where}: folder '{other}' is not in the layer table")
                elif rank[other] > rank[own]:
                    faults.append(f"{where}: '{other}' lies above '{own}'")
                elif target in API_ONLY and own not in API_ONLY[target]:
                    faults.append(f"{where}: only {' and '.join(API_ONLY[target])} may use it")
    return faults


def doc_faults(root):
    path = os.path.join(root, DOC)
    try:
        text = open(path, encoding="utf-8").read()
    except OSError as e:
        return [f"{DOC}: {e.strerror}"]
    if DOC_BEGIN not in text or DOC_END not in text:
        return [f"{DOC}: the layer list markers are missing"]
    block = text.split(DOC_BEGIN, 1)[1].split(DOC_END, 1)[0]
    listed = re.findall(r"^\s*\d+\.\s+`([^`]+)/`", block, re.M)
    expected = [name for name, _ in reversed(LAYERS)]
    if listed != expected:
        return [f"{DOC}: the layer list reads {listed}, the table of scripts/check_layers.py {expected} (top first)"]
    return []


API_TABLE = "include/zarf_api.inc"
SECTION = re.compile(r"^/\* ---- (.*?) -+ \*/$")
IMPLEMENTED = re.compile(r"^/\* Implemented in src/api/:? ?(.*?)(\*/)?$")
ENTRY = re.compile(r"^ZRF_(?:FN|PRED)\((\w+),")


def api_table_faults(root):
    """Each section's 'Implemented in' comment names the files that define its functions."""
    faults = []
    sections = []  # [name, named files, function names]
    lines = open(os.path.join(root, API_TABLE), encoding="utf-8").read().split("\n")
    for i, line in enumerate(lines):
        m = SECTION.match(line)
        if m:
            sections.append([m.group(1), None, []])
            continue
        if not sections:
            continue
        m = IMPLEMENTED.match(line)
        if m and sections[-1][1] is None:
            text = m.group(1)
            j = i
            while m.group(2) is None and j + 1 < len(lines):  # the comment goes on
                j += 1
                m = re.match(r"^\s*(.*?)(\*/)?$", lines[j])
                text += " " + m.group(1)
            sections[-1][1] = [name.strip(" .") for name in text.split(",") if name.strip(" .")]
            continue
        m = ENTRY.match(line)
        if m:
            sections[-1][2].append(m.group(1))
    for name, files, functions in sections:
        if not files:
            faults.append(f"{API_TABLE}: section '{name}' names no implementing file")
            continue
        text = ""
        for f in files:
            path = os.path.join(root, "src", "api", os.path.basename(f))
            if not os.path.isfile(path):
                faults.append(f"{API_TABLE}: section '{name}' names {f}, which does not exist")
                continue
            text += open(path, encoding="utf-8", errors="replace").read()
        for function in functions:
            if not re.search(r"^[A-Za-z][\w ]*?\b" + function + r"\(", text, re.M):
                faults.append(f"{API_TABLE}: {function} of section '{name}' is defined in none of {files}")
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = include_faults(root) + doc_faults(root) + api_table_faults(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layer fault(s)")
        return 1
    print("layers: every include looks down")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Every function the binding declares through ctypes agrees with the
library's one API table, include/zarf_api.inc: same number of parameters,
each of the same kind (integer width and signedness, double, pointer and
what it points to), and the int32 status of the _NT twin as result. A
changed signature in the table fails here instead of corrupting memory."""

import ctypes
import os
import re

import pytest

from zarf import _library

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "include", "zarf_api.inc")
ENTRY = re.compile(r"^ZRF_(FN|PRED)\((\w+), \(([^()]*)\), \(([^()]*)\)\)\s*$")

# C scalar type -> (kind, size in bytes, signed)
SCALARS = {
    "int8_t": ("int", 1, True), "uint8_t": ("int", 1, False), "zrfBool": ("int", 1, False),
    "int16_t": ("int", 2, True), "uint16_t": ("int", 2, False),
    "int32_t": ("int", 4, True), "uint32_t": ("int", 4, False),
    "int64_t": ("int", 8, True), "uint64_t": ("int", 8, False),
    "float": ("float", 4, True), "double": ("float", 8, True),
    "char": ("char", 1, True), "void": ("void", 0, False),
}


def table():
    """name -> list of C parameter types, as written in the table."""
    entries = {}
    with open(TABLE, encoding="utf-8") as text:
        for line in text:
            m = ENTRY.match(line)
            if m:
                params = m.group(3).strip()
                entries[m.group(2)] = [] if params in ("", "void") else [p.strip() for p in params.split(",")]
    return entries


def c_kind(declaration):
    """The kind of a C parameter: a scalar tuple, or ("ptr", kind of the pointee)."""
    words = declaration.replace("*", " * ").split()
    name_dropped = words[:-1] if words[-1] != "*" else words
    stars = name_dropped.count("*")
    base = [w for w in name_dropped if w not in ("*", "const")]
    assert len(base) == 1 and base[0] in SCALARS, f"unknown C type in {declaration!r}"
    kind = SCALARS[base[0]]
    for _ in range(stars):
        kind = ("ptr", kind)
    return kind


def ctypes_kind(ctype):
    """The kind of a ctypes argument type, in the terms of c_kind."""
    if ctype is ctypes.c_void_p:
        return ("ptr", SCALARS["void"])
    if ctype is ctypes.c_char_p:
        return ("ptr", SCALARS["char"])
    if hasattr(ctype, "_type_") and isinstance(ctype._type_, type):  # POINTER(x)
        return ("ptr", ctypes_kind(ctype._type_))
    if ctype in (ctypes.c_float, ctypes.c_double):
        return ("float", ctypes.sizeof(ctype), True)
    signed = ctype(-1).value < 0
    return ("int", ctypes.sizeof(ctype), signed)


def compatible(c, py):
    """Whether a ctypes kind passes what the C parameter expects. A void
    pointer in C accepts any pointer; a pointer to a pointer may be declared
    as a pointer to void pointers (out-parameters for handed-out blocks)."""
    if c[0] != "ptr" or py[0] != "ptr":
        return c == py
    if c[1] == SCALARS["void"]:
        return True
    if c[1][0] == "ptr" and py[1] == ("ptr", SCALARS["void"]):
        return True
    if c[1] == SCALARS["char"] and py[1][0] == "int" and py[1][1] == 1:
        return True
    return compatible(c[1], py[1])


DECLARED = {**_library._PROTOTYPES, **_library._PREDICATES}


def test_the_table_parses():
    entries = table()
    assert len(entries) > 200
    assert entries["ZrfMemFree"] == ["void** ptr"]


@pytest.mark.parametrize("name", sorted(DECLARED))
def test_declared_prototype_matches_the_table(name):
    entries = table()
    assert name in entries, f"{name} is not in zarf_api.inc"
    params = entries[name]
    declared = DECLARED[name]
    assert len(declared) == len(params), f"{name}: {len(declared)} argtypes, the table has {len(params)}"
    for position, (c, py) in enumerate(zip(params, declared)):
        assert compatible(c_kind(c), ctypes_kind(py)), f"{name} parameter {position} ({c}) declared as {py}"
    fn = getattr(_library.lib, name)
    assert fn.restype is ctypes.c_int32
    assert fn.argtypes == declared


@pytest.mark.parametrize("c, py, ok", [
    ("uint64_t file", ctypes.c_uint64, True),
    ("uint64_t file", ctypes.c_uint32, False),
    ("int32_t n", ctypes.c_uint32, False),
    ("double x", ctypes.c_uint64, False),
    ("uint64_t* out", ctypes.POINTER(ctypes.c_uint64), True),
    ("uint64_t* out", ctypes.POINTER(ctypes.c_uint32), False),
    ("uint64_t* out", ctypes.c_uint64, False),
    ("const char* path", ctypes.c_char_p, True),
    ("char** out_path", ctypes.POINTER(ctypes.c_void_p), True),
    ("const char* const* names", ctypes.POINTER(ctypes.c_char_p), True),
    ("const void* values", ctypes.c_void_p, True),
    ("zrfBool* out_found", ctypes.POINTER(ctypes.c_uint8), True),
])
def test_the_comparison_tells_kinds_apart(c, py, ok):
    assert compatible(c_kind(c), ctypes_kind(py)) is ok

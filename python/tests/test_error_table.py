"""The binding reports the codes and messages of the library's one error
table, include/zarf_errors.inc: its table holds exactly the table's rows, and
every code raises its exception class with the table's message."""

import os
import re

import pytest

import zarf
from zarf import _error_table, errors

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "include", "zarf_errors.inc")
ROW = re.compile(r'^ZRF_ERROR\((\w+),\s*(-?\d+),\s*"((?:[^"\\]|\\.)*)"', re.M)


def table():
    """[(code, name, message)] in the order of zarf_errors.inc."""
    with open(TABLE, encoding="utf-8") as text:
        return [(int(code), name, message) for name, code, message in ROW.findall(text.read())]


def test_the_binding_holds_the_rows_of_the_table():
    rows = table()
    assert len(rows) > 60
    assert [(code, name, message) for code, (name, message) in _error_table.CODES.items()] == rows
    for code, name, _ in rows:
        assert getattr(_error_table, name) == code


@pytest.mark.parametrize("code, name, message", table())
def test_every_code_raises_with_its_message(code, name, message):
    error = zarf.errors.error_for_code(code, "opening x.zarf")
    assert isinstance(error, zarf.ZarfError)
    assert (error.code, error.description) == (code, message)
    assert str(error) == f"opening x.zarf: {message} (code {code})"


@pytest.mark.parametrize("code, cls", [
    (7, zarf.ZarfFileNotFoundError), (10, zarf.ZarfFileExistsError), (-2503, zarf.NotAZarfFileError),
    (-2522, zarf.ZarfReadOnlyError), (-2532, zarf.ZarfObjectError), (-68024, zarf.ZarfTypeError),
    (-2519, zarf.ZarfError), (-29999, zarf.ZarfError),
])
def test_codes_keep_their_exception_classes(code, cls):
    assert type(errors.error_for_code(code)) is cls


@pytest.mark.parametrize("code", [-1, 3, 12345, -2502])
def test_an_unlisted_code_is_an_unknown_error(code):
    error = errors.error_for_code(code)
    assert type(error) is zarf.ZarfError
    assert str(error) == f"unknown error (code {code})"

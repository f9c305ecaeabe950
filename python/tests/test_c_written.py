"""A file written through the C interface directly (the calls a C program
makes, as in the demo) reads back in Python with the same values."""

import ctypes
import math
from ctypes import byref, c_double, c_uint64

import numpy as np

import zarf
from zarf._library import lib

CHANNELS = {"sine": lambda t: math.sin(2 * math.pi * t), "cosine": lambda t: math.cos(2 * math.pi * t),
            "ramp": lambda t: t}
FLUSHES, BLOCK = 5, 100


def ok(code):
    assert code == 0, f"libzarf returned {code}"


def record(path):
    file, obj = c_uint64(), c_uint64()
    ok(lib.ZrfFileOpenExU(path.encode(), 2, 0, 4713, byref(file)))
    ok(lib.ZrfObjCreateOrGetU(b"/", file, byref(obj)))
    ok(lib.ZrfPropSetU(b"description", zarf.TYPE_STRING, ctypes.cast(ctypes.c_char_p(b"demo recording"),
                                                                        ctypes.c_void_p), file, obj))
    ok(lib.ZrfObjCreateOrGetU(b"/'bench'", file, byref(obj)))
    increment = c_double(0.01)
    for flush in range(FLUSHES):
        for name, wave in CHANNELS.items():
            # Object ids of a handle can lapse after a flush: look them up again.
            ok(lib.ZrfObjCreateOrGetU(f"/'bench'/'{name}'".encode(), file, byref(obj)))
            if flush == 0:
                ok(lib.ZrfPropSetU(b"wf_increment", zarf.TYPE_F64, ctypes.addressof(increment), file, obj))
            block = (c_double * BLOCK)(*[wave((flush * BLOCK + k) * 0.01) for k in range(BLOCK)])
            ok(lib.ZrfObjRawSet(zarf.TYPE_F64, BLOCK, block, file, obj))
        ok(lib.ZrfFileBufFlush(1, file))
    # A channel whose group the writer never created as an object.
    ok(lib.ZrfObjCreateOrGetU(b"/'implied'/'x'", file, byref(obj)))
    ok(lib.ZrfObjRawSet(zarf.TYPE_F64, 1, (c_double * 1)(42.0), file, obj))
    ok(lib.ZrfFileBufFlush(1, file))
    ok(lib.ZrfFileClose(file))


def test_c_written_file_reads_back(path):
    record(path)
    with zarf.File(path) as f:
        assert f.properties["description"] == "demo recording"
        assert list(f) == ["bench", "implied"]
        assert list(f["bench"]) == list(CHANNELS)
        assert f["implied"]["x"][:].tolist() == [42.0] and len(f["implied"].properties) == 0
        t = np.arange(FLUSHES * BLOCK) * 0.01
        for name, wave in CHANNELS.items():
            channel = f["bench"][name]
            expected = np.array([wave(x) for x in t])
            np.testing.assert_array_equal(channel[:], expected)
            assert channel.properties["wf_increment"] == 0.01
            np.testing.assert_allclose(channel.time(), t)

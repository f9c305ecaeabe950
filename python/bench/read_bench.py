"""Reading one long channel into NumPy: the binding against the C reader.

Writes a file with one float64 channel (100 million values by default, in
blocks of one million, one flush each), then reads the whole channel
repeatedly in two ways and prints the best time of each:

- the binding, ``channel[:]``;
- the C reader: one ``ZrfObjRawGet`` call of the library into a buffer,
  which is what a C program does (the call is made through ctypes, whose
  overhead is one call).

The file is read right after it was written, so it comes from the page
cache: this compares the costs per value, not the disk.

    ZARF_LIBRARY=build/libzarf.so /usr/bin/python3 python/bench/read_bench.py [--values N] [--dir DIR]
"""

import argparse
import ctypes
import os
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import zarf  # noqa: E402
from zarf._library import lib  # noqa: E402

BLOCK = 1_000_000


def write(path, total):
    with zarf.File(path, "w") as f:
        channel = f.create_group("bench").create_channel("values", np.float64)
        for first in range(0, total, BLOCK):
            channel.append(np.arange(first, min(first + BLOCK, total), dtype=np.float64))
            f.flush()


def read_binding(path):
    with zarf.File(path) as f:
        channel = f["bench"]["values"]
        start = time.perf_counter()
        values = channel[:]
        return time.perf_counter() - start, values


def read_c(path, total):
    with zarf.File(path) as f:
        obj = f._read_id(zarf.object_path("bench", "values"))
        values = np.empty(total, np.float64)
        count = ctypes.c_uint64(total)
        start = time.perf_counter()
        code = lib.cdll.ZrfObjRawGet_NT(ctypes.c_void_p(values.ctypes.data), ctypes.c_uint64(0),
                                        ctypes.byref(count), ctypes.c_uint64(f._h), ctypes.c_uint64(obj),
                                        ctypes.c_uint32(1))
        elapsed = time.perf_counter() - start
        assert code == 0 and count.value == total, (code, count.value)
        return elapsed, values


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--values", type=int, default=100_000_000)
    parser.add_argument("--dir", default=os.environ.get("TMPDIR", tempfile.gettempdir()))
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    path = os.path.join(args.dir, f"read_bench_py_{os.getpid()}.zarf")
    try:
        start = time.perf_counter()
        write(path, args.values)
        print(f"wrote {args.values} float64 values ({args.values * 8 / 2**20:.0f} MiB) "
              f"in {time.perf_counter() - start:.1f} s")
        best_binding = best_c = float("inf")
        for _ in range(args.rounds):
            elapsed, values = read_c(path, args.values)
            best_c = min(best_c, elapsed)
            del values
            elapsed, values = read_binding(path)
            best_binding = min(best_binding, elapsed)
            assert len(values) == args.values and values[-1] == args.values - 1
            del values
        mib = args.values * 8 / 2**20
        print(f"C reader (ZrfObjRawGet) : {best_c:7.3f} s  {mib / best_c:8.1f} MiB/s")
        print(f"binding channel[:]      : {best_binding:7.3f} s  {mib / best_binding:8.1f} MiB/s")
        print(f"binding / C             : {best_binding / best_c:7.2f}")
    finally:
        for p in (path, path + "_index"):
            if os.path.exists(p):
                os.remove(p)


if __name__ == "__main__":
    main()

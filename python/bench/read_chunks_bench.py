"""Reading a long channel in chunks from Python: the binding against the C reader.

Writes one float64 channel (20 million values by default, in flushes of one
million), then reads it whole in chunks of 100 000 values three ways, in
alternating rounds, and prints the median of each:

- the binding into a fresh array per chunk, ``channel.read(start, chunk)``;
- the binding into one array, ``channel.read(start, chunk, out=buffer)``;
- the C reader: ``ZrfObjRawGet`` per chunk into one buffer that was
  already written to, which is what a C program does (the calls are made
  through ctypes, whose overhead is one call per chunk).

The file is in memory: this compares the costs per value.

    ZARF_LIBRARY=build-bench/libzarf.so /usr/bin/python3 python/bench/read_chunks_bench.py [--values N] [--quick]
"""

import argparse
import ctypes
import inspect
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import zarf  # noqa: E402
from zarf._library import lib  # noqa: E402
from read_bench import write  # noqa: E402  (one flush per million values)
from bench_common import default_dir, interleave, print_setup, temp_dir  # noqa: E402


def read_fresh(channel, total, chunk, buffer):
    start = time.perf_counter()
    last = None
    for first in range(0, total, chunk):
        last = channel.read(first, chunk)
    elapsed = time.perf_counter() - start
    assert last[-1] == total - 1
    return elapsed


def read_out(channel, total, chunk, buffer):
    start = time.perf_counter()
    last = None
    for first in range(0, total, chunk):
        last = channel.read(first, chunk, out=buffer)
    elapsed = time.perf_counter() - start
    assert last[-1] == total - 1
    return elapsed


def read_c(handle, obj, total, chunk, buffer):
    address, h, o = ctypes.c_void_p(buffer.ctypes.data), ctypes.c_uint64(handle), ctypes.c_uint64(obj)
    count = ctypes.c_uint64()
    start = time.perf_counter()
    for first in range(0, total, chunk):
        count.value = min(chunk, total - first)
        code = lib.cdll.ZrfObjRawGet_NT(address, ctypes.c_uint64(first), ctypes.byref(count), h, o, ctypes.c_uint32(1))
        assert code == 0, code
    elapsed = time.perf_counter() - start
    assert buffer[count.value - 1] == total - 1
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--values", type=int, default=20_000_000)
    parser.add_argument("--chunk", type=int, default=100_000)
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--dir", default=default_dir(in_memory=True))
    parser.add_argument("--quick", action="store_true", help="a small file, one round: only checks that it runs")
    args = parser.parse_args()
    if args.quick:
        args.values, args.chunk, args.rounds = 200_000, 10_000, 1

    print_setup(f"Python read: {args.values} float64 values in chunks of {args.chunk}", args.rounds, args.dir,
                args.quick)
    with temp_dir(args.dir) as directory:
        path = os.path.join(directory, "read_chunks_bench_py.zarf")
        write(path, args.values)
        with zarf.File(path) as f:
            channel = f["bench"]["values"]
            handle, obj = f._h, f._read_id(zarf.object_path("bench", "values"))
            buffer = np.zeros(args.chunk, np.float64)  # touched once, as a C program's buffer is
            runs = [("fresh", lambda: read_fresh(channel, args.values, args.chunk, buffer)),
                    ("c", lambda: read_c(handle, obj, args.values, args.chunk, buffer))]
            if "out" in inspect.signature(channel.read).parameters:
                runs.append(("out", lambda: read_out(channel, args.values, args.chunk, buffer)))
            t = interleave(args.rounds, runs)
    gb = args.values * 8 / 1e9
    c = t["c"]
    for name, label, target in (("fresh", "binding, fresh array each chunk", ""),
                                ("out", "binding, read(out=buffer)", "   (target >= 0.9)")):
        if name in t:
            print(f"  {label:32}: {gb / t[name]:6.2f} GB/s   binding / C {c / t[name]:5.2f}{target}")
    print(f"  {'C reader into one buffer':32}: {gb / c:6.2f} GB/s")


if __name__ == "__main__":
    main()

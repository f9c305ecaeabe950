"""Reading a long channel in chunks from Python: the binding against the C reader.

Writes one float64 channel (20 million values by default, in flushes of one
million), then reads it whole in chunks of 100 000 values three ways, in
alternating rounds, and prints the median of each:

- the binding into a fresh array per chunk, ``channel.read(start, chunk)``;
- the binding into one array, ``channel.read(start, chunk, out=buffer)``;
- the C reader: ``ZrfObjRawGet`` per chunk into one buffer that was
  already written to, which is what a C program does (the calls are made
  through ctypes, whose overhead is one call per chunk).

The file comes from the page cache: this compares the costs per value.

    ZARF_LIBRARY=build-bench/libzarf.so /usr/bin/python3 python/bench/read_chunks_bench.py [--values N] [--quick]
"""

import argparse
import ctypes
import inspect
import os
import statistics
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import zarf  # noqa: E402
from zarf._library import lib  # noqa: E402
from read_bench import write  # noqa: E402  (one flush per million values)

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
    parser.add_argument("--dir", default=os.environ.get("TMPDIR", tempfile.gettempdir()))
    parser.add_argument("--quick", action="store_true", help="a small file, one round: only checks that it runs")
    args = parser.parse_args()
    if args.quick:
        args.values, args.chunk, args.rounds = 200_000, 10_000, 1

    path = os.path.join(args.dir, f"read_chunks_bench_py_{os.getpid()}.zarf")
    results = {"fresh": [], "out": [], "c": []}
    try:
        write(path, args.values)
        with zarf.File(path) as f:
            channel = f["bench"]["values"]
            handle, obj = f._h, f._read_id(zarf.object_path("bench", "values"))
            buffer = np.zeros(args.chunk, np.float64)  # touched once, as a C program's buffer is
            has_out = "out" in inspect.signature(channel.read).parameters
            runs = [("fresh", lambda: read_fresh(channel, args.values, args.chunk, buffer)),
                    ("c", lambda: read_c(handle, obj, args.values, args.chunk, buffer))]
            if has_out:
                runs.append(("out", lambda: read_out(channel, args.values, args.chunk, buffer)))
            for r in range(args.rounds):
                for name, run in runs if r % 2 == 0 else reversed(runs):
                    results[name].append(run())
    finally:
        for p in (path, path + "_index"):
            if os.path.exists(p):
                os.remove(p)
    gb = args.values * 8 / 1e9
    c = statistics.median(results["c"])
    print(f"{args.values} float64 values read in chunks of {args.chunk} ({args.rounds} rounds, medians)")
    for name, label in (("fresh", "binding, fresh array each chunk"), ("out", "binding, read(out=buffer)")):
        if results[name]:
            t = statistics.median(results[name])
            print(f"  {label:32}: {gb / t:6.2f} GB/s   binding / C {c / t:5.2f}")
    print(f"  {'C reader into one buffer':32}: {gb / c:6.2f} GB/s")


if __name__ == "__main__":
    main()

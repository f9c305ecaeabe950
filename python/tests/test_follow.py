"""A reader follows a file that another process is appending to."""

import os
import subprocess
import sys
import textwrap
import time

import numpy as np

import zarf

BLOCKS, BLOCK = 40, 500

WRITER = textwrap.dedent(f"""
    import sys, time
    import numpy as np
    sys.path.insert(0, {os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")!r})
    import zarf
    with zarf.File(sys.argv[1], "w") as f:
        channel = f.create_group("live").create_channel("counter", np.int32)
        for block in range({BLOCKS}):
            # A changed property starts a segment with a lead-in of its own.
            channel.properties["block"] = block
            channel.append(np.arange(block * {BLOCK}, (block + 1) * {BLOCK}, dtype=np.int32))
            f.flush(to_disk=block % 4 == 0)
            time.sleep(0.01)
""")


def test_reader_sees_every_value_a_writer_process_appends(path):
    writer = subprocess.Popen([sys.executable, "-c", WRITER, path])
    try:
        f, deadline = None, time.monotonic() + 20
        while f is None:
            try:
                f = zarf.File(path)
            except zarf.ZarfError:
                # Not there yet, or caught before its first segment.
                assert writer.poll() is None and time.monotonic() < deadline, "the writer did not start"
                time.sleep(0.005)
        with f:
            channel = zarf.Channel(f, "live", "counter")
            parts = []
            for values in channel.follow(interval=0.005, timeout=3.0):
                parts.append(values)
                if sum(map(len, parts)) >= BLOCKS * BLOCK:
                    break
    finally:
        assert writer.wait(timeout=30) == 0
    received = np.concatenate(parts)
    np.testing.assert_array_equal(received, np.arange(BLOCKS * BLOCK, dtype=np.int32))
    assert len(parts) > 1, "the reader should have seen the file grow"

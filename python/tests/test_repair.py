"""zarf.repair(): a file whose writer stopped while it began a segment is
cut back to its last whole segment; every other file is left alone."""

import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import zarf

SEGMENTS, BLOCK = 3, 25
LEAD_IN = 28
TOC_BIG_ENDIAN = 0x40


def record(path, big_endian=False):
    """Three segments of one channel, each flush with a new property value."""
    with zarf.File(path, "w", big_endian=big_endian) as f:
        channel = f.create_group("g").create_channel("v", np.float64)
        for s in range(SEGMENTS):
            channel = f["g"]["v"]
            channel.append(np.arange(s * BLOCK, (s + 1) * BLOCK) * 0.5)
            channel.properties["segment"] = s
            f.flush()
    with open(path, "rb") as f:
        return f.read()


def segment_start(data, number):
    at = 0
    for _ in range(number - 1):
        order = "big" if data[at + 4] & TOC_BIG_ENDIAN else "little"
        at += LEAD_IN + int.from_bytes(data[at + 12:at + 20], order)
    return at


def crashed(path, into, big_endian=False):
    """The file as a writer leaves it that stopped `into` bytes into its
    third segment; returns those bytes and where the third segment starts."""
    data = record(path, big_endian)
    third = segment_start(data, 3)
    with open(path, "wb") as f:
        f.write(data[:third + into])
    return data, third


@pytest.mark.parametrize("into", [5, LEAD_IN, LEAD_IN + 3])
@pytest.mark.parametrize("mode", ["backup", "in_place", "output", "big-endian"])
def test_repair_keeps_every_whole_segment(path, into, mode):
    data, third = crashed(path, into, big_endian=mode == "big-endian")
    with pytest.raises(zarf.ZarfError) as refused:
        zarf.File(path)
    assert refused.value.code in (-2503, -2511)
    before = open(path, "rb").read()
    output = path + ".out" if mode == "output" else None

    result = zarf.repair(path, in_place=mode == "in_place", output=output)

    backup = path + ".bak" if mode in ("backup", "big-endian") else None
    assert result == zarf.RepairResult(output or path, 2, third, into, backup)
    with open(result.path, "rb") as f:
        assert f.read() == data[:third]
    with zarf.File(result.path) as f:
        np.testing.assert_array_equal(f["g"]["v"][:], np.arange(2 * BLOCK) * 0.5)
        assert f["g"]["v"].properties["segment"] == 1
    if backup:
        assert open(backup, "rb").read() == before
    if mode == "output":
        assert open(path, "rb").read() == before
    again = zarf.repair(result.path, in_place=True)
    assert again.bytes_cut == 0 and again.segments_kept == 2


def test_repair_leaves_other_damage_and_backups_alone(path):
    data, third = crashed(path, 10)
    open(path + ".bak", "wb").close()
    with pytest.raises(FileExistsError):
        zarf.repair(path)
    assert os.path.getsize(path) == third + 10

    damaged = bytearray(data)
    damaged[segment_start(data, 2):segment_start(data, 2) + 4] = b"XXXX"
    with open(path, "wb") as f:
        f.write(damaged)
    with pytest.raises(zarf.NotAZarfFileError, match="segment 2 at byte"):
        zarf.repair(path, in_place=True)
    assert open(path, "rb").read() == bytes(damaged)
    with pytest.raises(ValueError):
        zarf.repair(path, in_place=True, output=path + ".out")


HOLDING_WRITER = textwrap.dedent(f"""
    import sys
    import numpy as np
    sys.path.insert(0, {os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")!r})
    import zarf
    f = zarf.File(sys.argv[1], "w")
    channel = f.create_group("g").create_channel("v", np.float64)
    for s in range(2):
        channel = f["g"]["v"]
        channel.append(np.arange(s * {BLOCK}, (s + 1) * {BLOCK}) * 0.5)
        channel.properties["segment"] = s
        f.flush(to_disk=True)
    print("ready", flush=True)
    sys.stdin.readline()
""")


def refused_modes(path):
    return ({}, {"in_place": True}, {"output": path + ".out"})


def test_repair_refuses_while_a_writer_has_the_file_open(path):
    """A writer process has the file open, and it ends inside the start of a
    third segment: repair refuses in every mode and changes nothing. Killing
    the writer releases its lock, and the same bytes are then repaired."""
    writer = subprocess.Popen([sys.executable, "-c", HOLDING_WRITER, path], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    try:
        assert writer.stdout.readline().strip() == "ready"
        third = os.path.getsize(path)
        with open(path, "rb") as f:
            lead_in_start = f.read(11)
        with open(path, "ab") as f:
            f.write(lead_in_start)
        held = open(path, "rb").read()
        for mode in refused_modes(path):
            with pytest.raises(zarf.ZarfFileInUseError, match="a writer has the file open") as info:
                zarf.repair(path, **mode)
            assert info.value.code == 5
        assert open(path, "rb").read() == held
        assert not any(os.path.exists(path + suffix) for suffix in (".bak", ".bak_index", ".out"))
    finally:
        writer.kill()
        writer.wait(timeout=30)
        writer.stdin.close()
        writer.stdout.close()
    result = zarf.repair(path, in_place=True)
    assert result == zarf.RepairResult(path, 2, third, 11, None)
    with zarf.File(path) as f:
        np.testing.assert_array_equal(f["g"]["v"][:], np.arange(2 * BLOCK) * 0.5)


def test_repair_sees_a_writer_of_this_process(path):
    record(path)
    with zarf.File(path, "a"):
        for mode in refused_modes(path):
            with pytest.raises(zarf.ZarfFileInUseError):
                zarf.repair(path, **mode)
    assert zarf.repair(path).bytes_cut == 0

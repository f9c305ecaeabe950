"""Defragmentation, format conversion and data deletion of closed files."""

import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import zarf

BLOCKS, BLOCK = 30, 40


def write_fragmented(path, version=4712):
    with zarf.File(path, "w", version=version) as f:
        group = f.create_group("g")
        group.properties["site"] = "hall 2"
        for name in ("a", "b"):
            channel = group.create_channel(name, np.float64)
            channel.properties.update(wf_increment=0.5, wf_start_offset=0.0)
        for block in range(BLOCKS):
            for k, name in enumerate(("a", "b")):
                group[name].append(np.arange(block * BLOCK, (block + 1) * BLOCK) + 0.25 * k)
            f.flush()
    return {name: np.arange(BLOCKS * BLOCK) + 0.25 * k for k, name in enumerate(("a", "b"))}


def read_all(path):
    with zarf.File(path) as f:
        return {name: f["g"][name][:] for name in f["g"]}, f["g"].properties["site"]


def test_defragment_keeps_values_and_shrinks_the_file(path):
    expected = write_fragmented(path)
    before = os.path.getsize(path)
    zarf.defragment(path)
    assert os.path.getsize(path) < before
    values, site = read_all(path)
    assert site == "hall 2"
    for name, want in expected.items():
        np.testing.assert_array_equal(values[name], want)


@pytest.mark.parametrize("source, target", [(4713, 4712), (4712, 4713)])
def test_convert_changes_the_version_only(path, source, target):
    expected = write_fragmented(path, version=source)
    zarf.convert(path, target)
    assert zarf.file_version(path) == target
    values, _ = read_all(path)
    for name, want in expected.items():
        np.testing.assert_array_equal(values[name], want)


@pytest.mark.parametrize("kwargs, keep, offset", [
    ({"first": 10}, slice(10, None), 5.0),
    ({"last": 15}, slice(None, -15), 0.0),
])
def test_delete_values_from_one_channel(path, kwargs, keep, offset):
    expected = write_fragmented(path)
    zarf.delete(path, "g", ["a"], **kwargs)
    values, _ = read_all(path)
    np.testing.assert_array_equal(values["a"], expected["a"][keep])
    np.testing.assert_array_equal(values["b"], expected["b"])
    with zarf.File(path) as f:
        assert f["g"]["a"].properties["wf_start_offset"] == offset


def test_delete_from_the_start_keeps_the_time_axis_without_an_offset(path):
    with zarf.File(path, "w") as f:
        channel = f.create_group("g").create_channel("a", np.float64)
        channel.properties["wf_increment"] = 0.5
        channel.append(np.arange(100.0))
    with zarf.File(path) as f:
        before = f["g"]["a"].time()
    zarf.delete(path, "g", ["a"], first=10)
    with zarf.File(path) as f:
        np.testing.assert_array_equal(f["g"]["a"][:], np.arange(10.0, 100.0))
        np.testing.assert_array_equal(f["g"]["a"].time(), before[10:])


def test_delete_needs_one_end(path):
    with pytest.raises(ValueError):
        zarf.delete(path, "g", first=1, last=1)
    with pytest.raises(ValueError):
        zarf.delete(path, "g")


def test_maintenance_of_an_open_file_fails(path):
    write_fragmented(path)
    with zarf.File(path):
        with pytest.raises(zarf.ZarfFileInUseError) as info:
            zarf.defragment(path)
        assert info.value.code == 5


WRITER = textwrap.dedent(f"""
    import sys
    import numpy as np
    sys.path.insert(0, {os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")!r})
    import zarf
    with zarf.File(sys.argv[1], "w") as f:
        channel = f.create_group("g").create_channel("a", np.float64)
        channel.append(np.arange(10.0))
        f.flush(to_disk=True)
        print("ready", flush=True)
        sys.stdin.readline()
        channel.append(np.arange(10.0, 20.0))
""")


def test_maintenance_refuses_a_file_another_process_writes(path):
    writer = subprocess.Popen([sys.executable, "-c", WRITER, path], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    try:
        assert writer.stdout.readline().strip() == "ready"
        for maintain in (zarf.defragment, lambda p: zarf.convert(p, 4712),
                         lambda p: zarf.delete(p, "g", ["a"], first=1)):
            with pytest.raises(zarf.ZarfFileInUseError) as info:
                maintain(path)
            assert info.value.code == 5
        writer.stdin.write("go\n")
        writer.stdin.flush()
    finally:
        writer.stdin.close()
        assert writer.wait(timeout=30) == 0
    with zarf.File(path) as f:
        np.testing.assert_array_equal(f["g"]["a"][:], np.arange(20.0))

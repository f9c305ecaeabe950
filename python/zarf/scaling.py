"""Writing scaling information: how raw channel values become physical values.

Each method adds one scale to the object and returns its number. A scale
reads either the channel's raw values (``input=RAW``, the default) or the
output of an earlier scale, given by its number; the channel's scaled values
are the output of its last scale. The information is stored as properties
and written with the next flush; reading the channel then delivers doubles.

Iterating over :class:`Scales` (or ``scales[k]``) reads the scales back:
each is a dict of its ``KX_Scale[k]_...`` properties without that prefix,
e.g. ``{"Scale_Type": "Linear", "Linear_Slope": 2.0, ...}``.
"""

from __future__ import annotations

import ctypes
import re
from ctypes import byref, c_double, c_uint64
from typing import TYPE_CHECKING, Any, Callable, Dict, Iterator, Sequence

from ._library import check, lib
from .properties import Properties

if TYPE_CHECKING:  # pragma: no cover
    from .file import File

__all__ = ["Scales", "RAW"]

#: Input source meaning "the channel's raw values".
RAW = 0xFFFFFFFF


# The two spellings of a scale's property names: KX_Scale[k]_Name, KX_Scale_k__Name.
_SCALE_PROPERTY = re.compile(r"^KX_Scale(?:\[(-?\d+)\]_|_(-?\d+)__)(.+)$")


def _doubles(values: Sequence[float]):
    values = [float(v) for v in values]
    return (c_double * max(len(values), 1))(*values), len(values)


class Scales:
    """The scales of one object (usually a channel)."""

    def __init__(self, file: "File", path: str):
        self._file = file
        self._path = path

    def __len__(self) -> int:
        return int(Properties(self._file, self._path).get("KX_Number_Of_Scales", 0))

    def _read(self) -> Dict[int, Dict[str, Any]]:
        scales: Dict[int, Dict[str, Any]] = {k: {} for k in range(len(self))}
        for name, value in Properties(self._file, self._path).items():
            m = _SCALE_PROPERTY.match(name)
            if m and int(m.group(1) or m.group(2)) in scales:
                scales[int(m.group(1) or m.group(2))][m.group(3)] = value
        return scales

    def __getitem__(self, number: int) -> Dict[str, Any]:
        """The properties of scale ``number`` (0 is the first), by name."""
        scales = self._read()
        if number not in scales:
            raise IndexError(f"{self._path} has {len(scales)} scales, no scale {number}")
        return scales[number]

    def __iter__(self) -> Iterator[Dict[str, Any]]:
        return iter(self._read().values())

    def __repr__(self) -> str:
        kinds = [str(scale.get("Scale_Type", "?")) for scale in self]
        return f"<zarf.Scales of {self._path}: {kinds!r}>"

    def _create(self, what: str, call: Callable[[int, int, ctypes.c_uint64], int]) -> int:
        out = c_uint64()
        obj = self._file._write_id(self._path)
        check(call(self._file._h, obj, byref(out)), f"adding a {what} scale to {self._path}")
        return out.value

    def linear(self, slope: float, intercept: float = 0.0, input: int = RAW) -> int:
        """y = slope * x + intercept."""
        return self._create("linear", lambda h, o, out: lib.ZrfScaleCreateLinear(input, h, o, out, slope, intercept))

    def polynomial(self, coefficients: Sequence[float], input: int = RAW) -> int:
        """y = c0 + c1 * x + c2 * x**2 + ... (constant term first)."""
        array, n = _doubles(coefficients)
        return self._create("polynomial", lambda h, o, out: lib.ZrfScaleCreatePolynomial(array, n, input, h, o, out))

    def table(self, pre_scaled: Sequence[float], scaled: Sequence[float], input: int = RAW) -> int:
        """Maps the breakpoints ``pre_scaled`` to ``scaled`` values."""
        x, nx = _doubles(pre_scaled)
        y, ny = _doubles(scaled)
        return self._create("table", lambda h, o, out: lib.ZrfScaleCreateTable(y, ny, x, nx, input, h, o, out))

    def reciprocal(self, input: int = RAW) -> int:
        """y = 1 / x."""
        return self._create("reciprocal", lambda h, o, out: lib.ZrfScaleCreateReciprocal(input, h, o, out))

    def add(self, left: int, right: int) -> int:
        """y = left + right, two scale outputs (or RAW)."""
        return self._create("add", lambda h, o, out: lib.ZrfScaleCreateAdd(left, right, h, o, out))

    def subtract(self, left: int, right: int) -> int:
        """y = left - right, two scale outputs (or RAW)."""
        return self._create("subtract", lambda h, o, out: lib.ZrfScaleCreateSubtract(left, right, h, o, out))

    def position_encoder(self, increment: float, input: int = RAW) -> int:
        return self._create("position encoder",
                            lambda h, o, out: lib.ZrfScaleCreatePositionEncoder(input, h, o, out, increment))

    def resistance(self, leakage: float, input: int = RAW) -> int:
        return self._create("resistance", lambda h, o, out: lib.ZrfScaleCreateResistance(input, h, o, out, leakage))

    def thermocouple(self, thermocouple_type: int, direction: int = 0, input: int = RAW) -> int:
        return self._create("thermocouple", lambda h, o, out: lib.ZrfScaleCreateThermocouple(
            thermocouple_type, direction, input, h, o, out))

    def rtd(self, configuration: int, current_excitation: float, r0: float, a: float, b: float, c: float,
            lead_wire_resistance: float = 0.0, input: int = RAW) -> int:
        return self._create("RTD", lambda h, o, out: lib.ZrfScaleCreateRTD(
            configuration, input, h, o, out, current_excitation, r0, a, b, c, lead_wire_resistance))

    def thermistor(self, configuration: int, excitation_type: int, excitation: float, r1: float,
                   lead_wire_resistance: float, a: float, b: float, c: float, temperature_offset: float = 0.0,
                   input: int = RAW) -> int:
        return self._create("thermistor", lambda h, o, out: lib.ZrfScaleCreateThermistor(
            configuration, excitation_type, input, h, o, out, excitation, r1, lead_wire_resistance, a, b, c,
            temperature_offset))

    def strain(self, configuration: int, poisson_ratio: float, gage_resistance: float, lead_wire_resistance: float,
               initial_bridge_voltage: float, gage_factor: float, shunt_calibration_gain: float,
               voltage_excitation: float, input: int = RAW) -> int:
        return self._create("strain", lambda h, o, out: lib.ZrfScaleCreateStrain(
            configuration, input, h, o, out, poisson_ratio, gage_resistance, lead_wire_resistance,
            initial_bridge_voltage, gage_factor, shunt_calibration_gain, voltage_excitation))

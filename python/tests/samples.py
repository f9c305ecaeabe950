"""Test values shared by the test modules."""

import numpy as np

NUMERIC = [np.int8, np.int16, np.int32, np.int64, np.uint8, np.uint16, np.uint32, np.uint64,
           np.float32, np.float64, np.bool_, np.complex64, np.complex128]


def sample(dtype, n=25):
    """Values that use the type's whole range, so a wrong width or byte order shows."""
    dtype = np.dtype(dtype)
    if dtype.kind == "b":
        return np.arange(n) % 3 == 0
    if dtype.kind in "iu":
        low, high = int(np.iinfo(dtype).min), int(np.iinfo(dtype).max)
        step = (high - low) // (n - 1)
        return np.array([low + k * step for k in range(n - 1)] + [high], dtype=object).astype(dtype)
    if dtype.kind == "c":
        return (np.linspace(-1e3, 1e3, n) + 1j * np.linspace(5, -5, n)).astype(dtype)
    return np.linspace(-1e30 if dtype.itemsize == 8 else -1e10, 1e7, n).astype(dtype)

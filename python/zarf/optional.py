"""Libraries that only some functions of the binding need.

pandas, xarray, Dask and h5py are not needed to read and write files;
the functions that convert to them import them on first use and, where
they are missing, say which Debian package provides them.
"""

from __future__ import annotations

import importlib
from types import ModuleType

__all__ = ["require"]

# module -> the Debian package that holds it for /usr/bin/python3
DEBIAN_PACKAGES = {
    "pandas": "python3-pandas",
    "xarray": "python3-xarray",
    "dask": "python3-dask",
    "dask.array": "python3-dask",
    "dask.dataframe": "python3-dask",
    "distributed": "python3-distributed",
    "h5py": "python3-h5py",
}


def require(module: str, needed_for: str) -> ModuleType:
    """Imports a module, or raises an ImportError that names its package."""
    try:
        return importlib.import_module(module)
    except ImportError as exc:
        package = DEBIAN_PACKAGES.get(module, "python3-" + module.split(".")[0])
        raise ImportError(f"{needed_for} needs {module}: install it with 'apt-get install {package}' "
                          f"(Debian's python3) - {exc}") from exc

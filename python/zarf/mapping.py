"""The dict-like reading methods that files and groups share with h5py's
files and groups: ``keys()``, ``values()``, ``items()`` and ``get()``."""

from __future__ import annotations

from typing import Any, Iterator, List, Tuple

__all__ = ["MappingMethods"]


class MappingMethods:
    """Mixin for a class with ``__iter__`` (member names) and ``__getitem__``."""

    def __iter__(self) -> Iterator[str]:  # pragma: no cover - provided by the class
        raise NotImplementedError

    def __getitem__(self, name: str) -> Any:  # pragma: no cover - provided by the class
        raise NotImplementedError

    def keys(self) -> List[str]:
        """Names of the members, in the order of the file."""
        return list(self)

    def values(self) -> List[Any]:
        return [self[name] for name in self]

    def items(self) -> List[Tuple[str, Any]]:
        return [(name, self[name]) for name in self]

    def get(self, name: str, default: Any = None) -> Any:
        try:
            return self[name]
        except KeyError:
            return default

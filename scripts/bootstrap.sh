#!/usr/bin/env bash
# Installs the build tools that are missing (Debian/Ubuntu): a C/C++
# compiler, CMake, Ninja, GoogleTest, pkg-config, and NumPy, pytest and the
# optional libraries of the Python binding for Debian's python3 (its tests).
set -euo pipefail

missing=()
command -v cmake >/dev/null 2>&1 || missing+=(cmake)
command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
command -v g++ >/dev/null 2>&1 || missing+=(g++)
command -v cc >/dev/null 2>&1 || missing+=(gcc)
command -v nm >/dev/null 2>&1 || missing+=(binutils)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
# The install test builds a consumer through pkg-config.
command -v pkg-config >/dev/null 2>&1 || missing+=(pkgconf)
# The Python binding's tests run with Debian's interpreter and packages.
/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1 || missing+=(python3-numpy)
/usr/bin/python3 -c 'import pytest' >/dev/null 2>&1 || missing+=(python3-pytest)
# Its conversions to pandas, xarray, Dask and HDF5, and the test that
# installs it with pip into a virtual environment, offline.
/usr/bin/python3 -c 'import pandas' >/dev/null 2>&1 || missing+=(python3-pandas)
/usr/bin/python3 -c 'import xarray' >/dev/null 2>&1 || missing+=(python3-xarray)
/usr/bin/python3 -c 'import dask.array, dask.dataframe' >/dev/null 2>&1 || missing+=(python3-dask)
/usr/bin/python3 -c 'import distributed' >/dev/null 2>&1 || missing+=(python3-distributed)
/usr/bin/python3 -c 'import h5py' >/dev/null 2>&1 || missing+=(python3-h5py)
/usr/bin/python3 -c 'import setuptools' >/dev/null 2>&1 || missing+=(python3-setuptools)
/usr/bin/python3 -c 'import pip' >/dev/null 2>&1 || missing+=(python3-pip)
/usr/bin/python3 -c 'import ensurepip' >/dev/null 2>&1 || missing+=(python3-venv)
# zarf view: its HTTP server and JSON, the npm packages of its page and
# tests (npm ci in the build), and the browser its tests drive.
[ -f /usr/include/httplib.h ] || missing+=(libcpp-httplib-dev)
[ -f /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ -x /usr/bin/chromium ] || missing+=(chromium)
command -v xdg-open >/dev/null 2>&1 || missing+=(xdg-utils)

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing build tools: ${missing[*]}"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "apt-get not found; please install: ${missing[*]}" >&2
  exit 1
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"

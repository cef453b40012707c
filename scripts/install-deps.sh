#!/usr/bin/env bash
# Installs, from Debian packages, everything the build, the tests and the
# benchmarks need. Idempotent: does nothing when every package is present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libexpat1-dev
  libprotobuf-dev protobuf-compiler
  libboost-dev libboost-regex-dev libboost-date-time-dev
  liblog4cplus-dev
  unixodbc-dev unixodbc odbcinst libiodbc2 iodbc
  bison flex
  libsqlite3-dev
  python3 python3-pyodbc
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q </dev/null
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null

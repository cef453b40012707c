#!/usr/bin/env bash
# Installs, from Debian packages, everything the build, the tests and the
# benchmarks need, and the test locale. Idempotent: does nothing when all of
# it is present.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  clang  # scripts/check-exit-time-destructors.sh
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libexpat1-dev
  libprotobuf-dev protobuf-compiler
  libboost-dev libboost-regex-dev libboost-date-time-dev
  liblog4cplus-dev
  unixodbc-dev unixodbc odbcinst libiodbc2 iodbc
  bison flex
  libsqlite3-dev
  linux-perf valgrind  # profiling the benchmarks (bench/README.md)
  python3 python3-pyodbc
  locales libc-l10n  # the test locales, and the C library's translated texts the tests compare against
)

# The test locales: one with a decimal comma (number text ignores
# LC_NUMERIC), and the two whose case mapping of i and I differs from
# English (names compare alike in every locale); Turkish also in its 8-bit
# character set, whose translated system texts are no UTF-8 (the driver's
# system texts are English in every locale).
ensure_test_locale() {
  local name
  for name in de_DE tr_TR az_AZ; do
    if ! locale -a 2>/dev/null | grep -qix "${name}\.utf-\?8"; then
      echo "install-deps: generating the ${name}.UTF-8 locale"
      $SUDO localedef -i "$name" -f UTF-8 "${name}.UTF-8"
    fi
  done
  if ! locale -a 2>/dev/null | grep -qix "tr_TR\.iso-\?8859-\?9"; then
    echo "install-deps: generating the tr_TR.ISO-8859-9 locale"
    $SUDO localedef -i tr_TR -f ISO-8859-9 tr_TR.ISO-8859-9
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ ${#missing[@]} -eq 0 ]; then
  ensure_test_locale
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q </dev/null
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
ensure_test_locale

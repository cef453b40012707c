#!/bin/sh
# Installs the build into a prefix of its own, checks that the driver came as
# a unit (the library and its message files in a folder of the driver's own
# under the prefix's library folder, nothing else but the driver definition)
# and that install_manifest.txt lists every file installed (an uninstall
# removes what it lists), registers the installed driver with odbcinst as a
# user would (into a configuration directory of its own), and runs a
# statement through it with isql against the data source of the test
# environment; the text of the server's refusal, from the driver's message
# file, proves its message files were found beside the installed library.
#   e2e-install.sh BUILD_DIR WORK_DIR E2E_DIR
set -u
build=$1 work=$2 environment=$3
rm -rf "$work"
mkdir -p "$work/etc"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
definition="$work/prefix/share/PelloxODBC/odbcinst.ini"
library=$(sed -n 's/^Driver=//p' "$definition")
folder=$(dirname "$library")
case "$folder" in
  "$work/prefix/"*/PelloxODBC) ;;
  *) echo "e2e-install: the library is not in the driver's own folder under the prefix: $library" >&2; exit 1 ;;
esac
for file in "$library" "$folder/en-US/ODBCMessages.xml" "$folder/en-US/QMMessages.xml"; do
  [ -f "$file" ] || { echo "e2e-install: $file was not installed" >&2; exit 1; }
done
stray=$(cd "$work/prefix" && find . ! -type d ! -path "./${folder#"$work/prefix/"}/*" ! -path ./share/PelloxODBC/odbcinst.ini)
[ -z "$stray" ] || { echo "e2e-install: installed outside the driver's folder:" >&2; echo "$stray" >&2; exit 1; }
unlisted=$(find "$work/prefix" ! -type d | grep -vxF -f "$build/install_manifest.txt")
[ -z "$unlisted" ] || { echo "e2e-install: installed but not in install_manifest.txt:" >&2; echo "$unlisted" >&2; exit 1; }
export ODBCSYSINI="$work/etc" ODBCINI="$work/etc/odbc.ini"
odbcinst -i -d -f "$definition" || exit 1
odbcinst -q -d | grep -qx '\[PelloxODBC\]' || { echo "e2e-install: the driver is not registered" >&2; exit 1; }
# The data source of the test environment, now naming the installed driver.
cp "$environment/odbc.ini" "$work/etc/odbc.ini"
export KOLVOINI="$environment/PelloxODBC-unixodbc.ini"
exec "$(dirname "$0")/e2e-client.sh" "SELECT COUNT(*) FROM regions\nSELECT * FROM no_such_table\nquit\n" "Connected!" \
  "^\| 8 +\|$" "\[Pellox\]\[Quillmarsh\] \(101002\) .*no such table: no_such_table" -- isql -v pellox

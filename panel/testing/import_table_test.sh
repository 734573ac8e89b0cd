#!/usr/bin/env bash
# ZRWQIEClient.dll takes exactly two functions from WQSDKDLL.dll: ordinal 1 by number alone and FreeWQClient
# by name. Usage: import_table_test.sh ZRWQIEClient.dll
set -euo pipefail
# objdump lists each import as "<hint/name table entry> <hint or ordinal> <name>"; an entry with its top bit
# set (8xxxxxxx) is an import by ordinal and has no name.
entries=$(i686-w64-mingw32-objdump -p "$1" | awk '
  /DLL Name:/ { sdk = ($3 == "WQSDKDLL.dll"); next }
  sdk && NF == 0 { sdk = 0 }
  sdk && $1 ~ /^[0-9a-f]+$/ {
    if (length($1) == 8 && substr($1, 1, 1) == "8") print "ordinal " $2; else print "name " $3
  }')
want=$'ordinal 1\nname FreeWQClient'
if [ "$entries" != "$want" ]; then
  echo "$1 imports from WQSDKDLL.dll:"; echo "${entries:-(nothing)}"; echo "wanted:"; echo "$want"; exit 1
fi
echo "$1: WQSDKDLL.dll ordinal 1 by number, FreeWQClient by name"

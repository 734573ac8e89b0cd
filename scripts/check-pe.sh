#!/usr/bin/env bash
# Checks a built deliverable: a 32-bit (i386) PE that imports Windows system DLLs only, plus any DLL named
# after the file. Usage: check-pe.sh FILE [ALLOWED.dll ...]
set -euo pipefail
file=$1; shift
objdump=i686-w64-mingw32-objdump
header=$("$objdump" -f "$file")
if ! grep -q 'file format pei-i386' <<<"$header" || ! grep -q 'architecture: i386' <<<"$header"; then
  echo "$file: not an i386 PE:"; echo "$header"; exit 1
fi
# Windows' own libraries; anything else (libstdc++, libgcc, winpthread, zlib1, libcrypto) means a runtime
# dependency the players' machines do not have.
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll uuid.dll
  comctl32.dll comdlg32.dll ws2_32.dll wsock32.dll wininet.dll iphlpapi.dll msvcrt.dll shlwapi.dll crypt32.dll
  bcrypt.dll version.dll winmm.dll urlmon.dll msimg32.dll imm32.dll rpcrt4.dll "
allowed=" $(echo $system_dlls) "  # one blank between names, whatever the line breaks
for extra in "$@"; do allowed+=" ${extra,,} "; done
bad=0
imports=$("$objdump" -p "$file" | awk '/DLL Name:/ {print $3}')
for dll in $imports; do
  if [[ "$allowed" != *" ${dll,,} "* ]]; then
    echo "$file imports $dll, which is not a Windows system DLL"; bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "$file: i386 PE; imports: $(echo $imports)"
exit $bad

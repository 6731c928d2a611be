#!/bin/sh
# Checks the machine code of plug-in modules for what the instruction-set
# forms promise:
#  - 256- and 512-bit registers appear only in functions of an AVX2 or
#    AVX-512 form (namespace ...::avx2:: or ...::avx512::), so code the
#    baseline form or the dispatch runs never needs more than the baseline
#    (checked where the module keeps its function names: not in the
#    stripped Windows release modules);
#  - with --no-aligned-wide-moves, no aligned move of a 256- or 512-bit
#    register from or to memory is left (64-bit Windows does not keep the
#    stack aligned for them).
#   vector_forms_check.sh [--no-aligned-wide-moves] OBJDUMP MODULE...
set -eu
aligned=0
if [ "$1" = --no-aligned-wide-moves ]; then aligned=1; shift; fi
objdump=$1; shift
status=0
disassembly=$(mktemp)
trap 'rm -f "$disassembly"' EXIT
for module in "$@"; do
  "$objdump" -d --no-show-raw-insn -C "$module" >"$disassembly"
  outside=$(awk '
    /^[0-9a-f]+ <.*>:$/ { fn = $0; next }
    /%[yz]mm[0-9]/ { if (fn !~ /::avx2::|::avx512::/) bad[fn] = 1 }
    END { for (f in bad) print f }' "$disassembly")
  wide=$(grep -c '%[yz]mm[0-9]' "$disassembly" || true)
  echo "$module: $wide instructions on 256- or 512-bit registers"
  if ! grep -q '^[0-9a-f]* <.*(.*)>:$' "$disassembly"; then
    echo "$module keeps no function names: where its wide registers lie is not checked"
  elif [ -n "$outside" ]; then
    echo "wide registers outside the vector forms in $module:"
    echo "$outside"
    status=1
  fi
  if [ "$aligned" = 1 ]; then
    moves=$(grep -E 'vmov(aps|apd|dqa|dqa32|dqa64|ntps|ntpd|ntdq)[[:space:]]' "$disassembly" |
            grep -E '%[yz]mm' | grep -F '(' || true)
    if [ -n "$moves" ]; then
      echo "aligned wide moves to or from memory in $module:"
      echo "$moves" | head -20
      status=1
    fi
  fi
done
exit $status

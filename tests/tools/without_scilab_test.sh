#!/usr/bin/env bash
# Without the Scilab headers the build configures all the same: the runner is in it, the gateway and
# the toolbox are not, and one status line says so.
# usage: without_scilab_test.sh SOURCE WORK SCILAB_INCLUDE_DIR (the folder of the headers, to hide)
set -euo pipefail
source=$1 work=$2 headers=$3
rm -rf "$work"
mkdir -p "$(dirname "$work")"
if ! cmake -S "$source" -B "$work" -G Ninja -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF \
  "-DCMAKE_IGNORE_PATH=$headers;/usr/include/scilab" >"$work.log" 2>&1; then
  cat "$work.log"
  echo "FAILED: the build does not configure without the Scilab headers"
  exit 1
fi
said=$(grep -c "Scilab headers not found" "$work.log" || true)
targets=$(ninja -C "$work" -t targets all)
failures=()
[ "$said" -eq 1 ] || failures+=("$said status lines about the missing Scilab headers, expected one")
grep -q '^bin/velmora:' <<<"$targets" || failures+=("the runner is not in the build")
! grep -Eq '(^|/)(lib)?velmora_c(\.so)?:' <<<"$targets" || failures+=("the gateway is in the build")
if ((${#failures[@]})); then
  cat "$work.log"
  printf 'FAILED: %s\n' "${failures[@]}"
  exit 1
fi
echo "configured without the Scilab headers: the runner, no gateway"

#!/usr/bin/env bash
# tools/run started in another folder: a program runs in BUILD/run/NAME with a copy of the data/ beside
# it, the folder it was started in stays empty, and the last line says where the run's files are; its
# status is the program's. A Scilab script's error is its status, with the message shown, whether or
# not a terminal is there to wait at Scilab's prompt; quotes and blanks in its folder do not matter.
# usage: run_test.sh ROOT BUILD WORK with|without (the build has the Scilab gateway or not)
set -euo pipefail
root=$1 work=$3 gateway=$4
export VELMORA_BUILD=$2 ROOT=$root
rm -rf "$work" && mkdir -p "$work/started-here"
plain=$work/plain odd=$work/$'it\'s a "quoted" folder'
mkdir -p "$plain" "$odd/data"
cp "$root/examples/data/rect.mesh" "$odd/data/"
# The rectangle [0,2]x[0,1] of the examples' data: area 2.
printf 'mesh th = readmesh("data/rect.mesh");\nprint("area", int(th)(1));\n' >"$odd/rect.vl"
printf 'print(zz);\n' >"$odd/unknown.vl"
printf 'vl_exec("mesh th = readmesh(""data/rect.mesh""); print(""area"", int(th)(1));");\nmprintf("script done\\n");\n' \
  >"$odd/rect.sce"
printf 'mprintf("before\\n");\nerror("boom in the script");\nmprintf("after\\n");\n' >"$plain/error.sce"
printf 'vl_exec("print(zz);");\n' >"$plain/engine_error.sce"
cp "$plain/error.sce" "$odd/"

failures=0 runs=0
# check TERMINAL FILE STATUS PATTERN: tools/run FILE, started in an empty folder, with a terminal (tty)
# or none (none), ends with STATUS and prints a line matching PATTERN.
check() {
  local terminal=$1 file=$2 status=$3 pattern=$4 got=0 out name
  name=$(basename "$file")
  runs=$((runs + 1))
  out=$work/$runs.$name.$terminal.out
  export RUN_FILE=$file
  if [ "$terminal" = tty ]; then
    (cd "$work/started-here" && timeout -k 5 120 script -qec '"$ROOT/tools/run" "$RUN_FILE"' /dev/null \
      </dev/null >"$out" 2>&1) || got=$?
  else
    (cd "$work/started-here" && timeout -k 5 120 "$root/tools/run" "$file" </dev/null >"$out" 2>&1) || got=$?
  fi
  local problems=()
  if [ "$got" -eq 124 ]; then
    problems+=("it did not end within 120 s: it waits")
  elif [ "$got" -ne "$status" ]; then
    problems+=("exit status $got, expected $status")
  fi
  grep -Eq "$pattern" "$out" || problems+=("no line matching $pattern")
  local last
  last=$(tail -n 1 "$out" | tr -d '\r')
  [ "$last" = "tools/run: the run's files are in $VELMORA_BUILD/run/${name%.*}" ] ||
    problems+=("the last line is not where the files are: $last")
  [ -z "$(ls -A "$work/started-here")" ] || problems+=("it left files where it was started: $(ls -A "$work/started-here")")
  if ((${#problems[@]})); then
    tail -n 30 "$out"
    echo "FAILED: tools/run $file ($terminal terminal):"
    printf '  %s\n' "${problems[@]}"
    failures=$((failures + 1))
  fi
}

check none "$root/examples/external_mesh.vl" 0 '^L2 error'
check none "$odd/rect.vl" 0 '^area 2$'
check none "$odd/unknown.vl" 1 'Unknown variable'
[ -f "$VELMORA_BUILD/run/external_mesh/data/house.mesh" ] && [ -s "$VELMORA_BUILD/run/external_mesh/external_mesh.ps" ] || {
  echo "FAILED: external_mesh.vl did not run in $VELMORA_BUILD/run/external_mesh with its data"
  failures=$((failures + 1))
}
if [ "$gateway" = with ]; then
  for terminal in none tty; do
    check $terminal "$plain/error.sce" 1 'boom in the script'
    check $terminal "$plain/engine_error.sce" 1 'Unknown variable'
    check $terminal "$odd/rect.sce" 0 '^script done'
    check $terminal "$odd/error.sce" 1 'boom in the script'
  done
  ! grep -q '^after' "$work"/*.error.sce.*.out || { echo "FAILED: a script went on after its error"; failures=$((failures + 1)); }
fi
((failures == 0)) || exit 1
echo "tools/run: all cases as expected"

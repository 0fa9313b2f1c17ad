#!/usr/bin/env bash
# Sends SIGINT to a program running an endless loop and checks that it stops with "Interrupted".
#   sigint_test.sh runner RUNNER WORK          the runner exits 2 with the framed message
#   sigint_test.sh scilab SCILAB LOADER WORK   scilab-cli catches the error and runs the next command
#   sigint_test.sh gui SCILAB LOADER WORK      Ctrl-C typed into the console of Scilab's window (under
#                                              Xvfb; Scilab's own break request, not a signal)
set -uo pipefail
# Job control gives the background program SIGINT as a terminal would, instead of ignoring it.
set -m
mode=$1
work=${@: -1}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
loop='for i=1 to 1000000 do { for j=1 to 1000000 do { number k = i + j; }; };'

fail() {
  echo "FAIL: $*"
  echo "--- stdout (end)"; tail -c 2000 out
  echo "--- stderr"; cat err
  exit 1
}
# Waits (at most 60 s) until file holds text.
waitFor() {
  for _ in $(seq 600); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

case $mode in
  runner)
    "$2" -e "$loop" >out 2>err &
    pid=$!
    waitFor out "iteration 3 " || fail "the loop did not start"
    kill -INT $pid
    wait $pid
    status=$?
    [ $status -eq 2 ] || fail "exit status $status, expected 2"
    [ "$(tr -d '\r' <err)" = "$(printf '*** Velmora execute error ***\n Interrupted')" ] || fail "wrong message"
    ;;
  scilab)
    cat >run.sce <<SCE
exec("$3", -1);
mputl(string(getpid()), "scilab.pid");
try
  vl_exec("$loop");
  mprintf("\nNOT INTERRUPTED\n");
catch
  mprintf("\nCAUGHT: %s\n", strcat(lasterror(), "|"));
end
vl_exec("number z = 6 * 7; print(z);");
mprintf("\nNEXT COMMAND RAN\n");
exit(0);
SCE
    "$2" -nwni -nb -f run.sce </dev/null >out 2>err &
    pid=$!
    waitFor out "iteration 3 " || fail "the loop did not start"
    kill -INT "$(cat scilab.pid)"
    # The handler the engine put in place for the call is Scilab's own again afterwards: the in-process
    # interrupt tests check that exactly. Scilab's own reaction to a later SIGINT in a Scilab loop
    # depends on timing (on two loaded cores it misses signals without Velmora too), so it is not
    # tested here.
    for _ in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && { kill -KILL "$(cat scilab.pid)"; fail "scilab did not end"; }
    wait $pid
    grep -q "CAUGHT: vl_exec: problem when calling velmora_code: \*\*\* Velmora execute error \*\*\*.*| Interrupted" out ||
      fail "no caught Interrupted error"
    grep -q "NOT INTERRUPTED" out && fail "the loop was not interrupted"
    grep -q "^42" out || fail "the next program did not run"
    grep -q "NEXT COMMAND RAN" out || fail "the next command did not run"
    ;;
  gui)
    cat >run.sce <<SCE
exec("$3", -1);
mputl(string(getpid()), "scilab.pid");
try
  vl_exec("$loop");
  mputl("NOT INTERRUPTED", "result");
catch
  mputl(lasterror(), "result");
end
exit(0);
SCE
    # Inside Xvfb: Scilab's window, then Ctrl-C typed into it (the only window: it has the focus) once the
    # loop runs.
    cat >type.sh <<'SH'
scilab -nb -f run.sce </dev/null >out 2>err &
for _ in $(seq 600); do grep -q "iteration 3 " out 2>/dev/null && break; sleep 0.1; done
xdotool search --sync --name "Scilab" >/dev/null
xdotool key --clearmodifiers ctrl+c
for _ in $(seq 300); do [ -s result ] && break; sleep 0.1; done
sleep 1
[ -s scilab.pid ] && kill -KILL "$(cat scilab.pid)" 2>/dev/null
true
SH
    HOME=$work xvfb-run -a bash type.sh || fail "xvfb-run failed"
    [ -s result ] || fail "no result: the loop was not interrupted"
    grep -q "NOT INTERRUPTED" result && fail "the loop was not interrupted"
    grep -q "Interrupted" result || fail "wrong message: $(cat result)"
    ;;
  *) echo "usage: sigint_test.sh runner RUNNER WORK | scilab|gui SCILAB LOADER WORK"; exit 64 ;;
esac
echo "ok"

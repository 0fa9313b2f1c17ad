#!/bin/sh
# Output the runner cannot write is a failure, not a success: a full device, and a file past the
# file-size limit (whose signal would otherwise end the process with no word).
# usage: lost_output.sh RUNNER WORK
runner=$1 work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
fail=0
"$runner" -e 'print(1);' >/dev/full 2>"$work/full.err"
status=$?
if [ "$status" -ne 74 ] || ! grep -q "cannot write the standard output" "$work/full.err"; then
  echo "/dev/full: exit $status, $(cat "$work/full.err")"; fail=1
fi
(ulimit -f 1; exec "$runner" -e 'for i = 1 to 3000 do print(i);' >"$work/big.out" 2>"$work/big.err")
status=$?
if [ "$status" -ne 74 ] || ! grep -q "cannot write the standard output" "$work/big.err"; then
  echo "file-size limit: exit $status, $(cat "$work/big.err")"; fail=1
fi
exit $fail

#!/usr/bin/env python3
"""Runs one example of the gallery in a scratch folder and checks what it prints.

usage: run_example.py --runner VELMORA [--scilab SCILAB_CLI --loader LOADER] EXAMPLE EXPECT WORK

EXAMPLE is a .vl program (run by the runner) or a .sce script (run by scilab-cli after loading the
toolbox); the files of the examples' data/ folder are copied into WORK/data first.
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import outputcheck  # noqa: E402


def run(args):
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data = os.path.join(os.path.dirname(os.path.abspath(args.example)), "data")
    if os.path.isdir(data):
        shutil.copytree(data, os.path.join(work, "data"))
    example = os.path.abspath(args.example)
    if example.endswith(".sce"):
        if not args.scilab or not args.loader:
            sys.exit("a Scilab example needs --scilab and --loader")
        # An error escaping the script must fail the run, not leave scilab-cli at its prompt.
        script = os.path.join(work, "run.sce")
        with open(script, "w") as f:
            f.write(f'try\n  exec("{args.loader}", -1);\n  exec("{example}", -1);\n'
                    'catch\n  mprintf("ERROR: %s\\n", strcat(lasterror(), " "));\n  exit(1);\nend\nexit(0);\n')
        command = [args.scilab, "-nwni", "-nb", "-f", script]
    else:
        command = [args.runner, example]
    done = subprocess.run(command, cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          errors="replace", timeout=600)
    printed = (done.stdout + done.stderr).splitlines()
    failures = []
    if done.returncode != 0:
        failures.append(f"exit status {done.returncode}")
    with open(args.expect) as f:
        failures += outputcheck.check_expectations(f.read(), printed, work)
    if failures:
        print("\n".join(printed[-80:]))
        print("\n".join("FAILED: " + m for m in failures))
        return 1
    return 0


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--runner", required=True)
    p.add_argument("--scilab")
    p.add_argument("--loader")
    p.add_argument("example")
    p.add_argument("expect")
    p.add_argument("work")
    args = p.parse_args()
    args.runner = os.path.abspath(args.runner)
    sys.exit(run(args))

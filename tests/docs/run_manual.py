#!/usr/bin/env python3
"""Runs every code block of a Markdown manual and checks the output it shows.

usage: run_manual.py --runner VELMORA --data DATA_DIR MANUAL WORK

Code blocks, by their info string:
  vl                 a program: it runs alone in a fresh session and a scratch folder (with DATA_DIR
                     copied as data/) and must succeed;
  vl continue        runs after the blocks of the chain it continues, in the same session;
  vl error           like vl, but the program must fail;
  output [rtol=R] [atol=A]
                     the lines the block before it prints (numbers within R relative, A absolute);
  file NAME          a file that the next program finds in its folder as NAME.
Any other code block fails the check: every block of the manual runs.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import outputcheck  # noqa: E402


def blocks(text):
    """(line number, info string, body) of each fenced block."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        m = re.match(r"^```(.*)$", lines[i])
        if not m:
            i += 1
            continue
        start, info, body = i + 1, m.group(1).strip(), []
        i += 1
        while i < len(lines) and not lines[i].startswith("```"):
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise SystemExit(f"line {start}: the code block is not closed")
        yield start, info, "\n".join(body) + "\n"
        i += 1


def options(words):
    got = {"rtol": 1e-5, "atol": 1e-12}
    for w in words:
        key, _, value = w.partition("=")
        if key not in got or not value:
            raise ValueError(f"unknown option {w!r}")
        got[key] = float(value)
    return got


def run(args):
    with open(args.manual) as f:
        text = f.read()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures, chain, files, pending, programs = [], [], {}, {}, 0
    last = None  # (line, printed lines) of the last program run
    for line, info, body in blocks(text):
        words = info.split()
        kind = words[0] if words else ""
        if kind == "vl":
            mode = words[1] if len(words) > 1 else ""
            if mode not in ("", "continue", "error") or len(words) > 2:
                failures.append(f"line {line}: unknown program block ```{info}")
                continue
            if mode != "continue" or not chain:
                chain, files = [], {}
            files.update(pending)
            pending = {}
            chain.append(body)
            programs += 1
            folder = os.path.join(work, f"line{line}")
            os.makedirs(folder)
            if os.path.isdir(args.data):
                shutil.copytree(args.data, os.path.join(folder, "data"))
            for name, content in files.items():
                with open(os.path.join(folder, name), "w") as f:
                    f.write(content)
            names = []
            for k, program in enumerate(chain):
                names.append(f"part{k}.vl")
                with open(os.path.join(folder, names[-1]), "w") as f:
                    f.write(program)
            try:
                done = subprocess.run([args.runner] + names, cwd=folder, stdin=subprocess.DEVNULL,
                                      capture_output=True, text=True, errors="replace", timeout=300)
            except subprocess.TimeoutExpired:
                failures.append(f"line {line}: the program did not end within 300 s")
                last = None
                continue
            printed = (done.stdout + done.stderr).splitlines()
            last = (line, printed)
            if (done.returncode != 0) != (mode == "error"):
                tail = "\n    ".join(printed[-15:])
                failures.append(f"line {line}: exit status {done.returncode}"
                                f"{' (it should fail)' if mode == 'error' else ''}:\n    {tail}")
        elif kind == "output":
            if last is None:
                failures.append(f"line {line}: an output block follows no program")
                continue
            try:
                opts = options(words[1:])
            except ValueError as e:
                failures.append(f"line {line}: {e}")
                continue
            for m in outputcheck.check_shown(body.splitlines(), last[1], opts["rtol"], opts["atol"]):
                failures.append(f"line {line} (program at line {last[0]}): {m}")
            last = None
        elif kind == "file" and len(words) == 2 and "/" not in words[1]:
            pending[words[1]] = body
        else:
            failures.append(f"line {line}: a code block of no known kind (```{info}): every block runs")
    if programs == 0:
        failures.append("the manual holds no program")
    if failures:
        print("\n".join("FAILED: " + m for m in failures))
        return 1
    print(f"{programs} programs ran as shown")
    return 0


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--runner", required=True)
    p.add_argument("--data", required=True)
    p.add_argument("manual")
    p.add_argument("work")
    sys.exit(run(p.parse_args()))

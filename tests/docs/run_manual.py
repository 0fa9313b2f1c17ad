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
import concurrent.futures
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


class Program:
    """One run: a program block with the blocks of its chain before it, and what it must print."""

    def __init__(self, line, chain, files, fails):
        self.line, self.chain, self.files, self.fails = line, chain, files, fails
        self.shown = None  # (line, lines, options) of the output block that follows


def programs_of(text):
    """The runs the manual's blocks make, and the faults of the blocks themselves."""
    faults, runs, chain, files, pending = [], [], [], {}, {}
    last = None
    for line, info, body in blocks(text):
        words = info.split()
        kind = words[0] if words else ""
        if kind == "vl":
            mode = words[1] if len(words) > 1 else ""
            if mode not in ("", "continue", "error") or len(words) > 2:
                faults.append(f"line {line}: unknown program block ```{info}")
                last = None
                continue
            if mode != "continue" or not chain:
                chain, files = [], {}
            files.update(pending)
            pending = {}
            chain = chain + [body]
            last = Program(line, chain, dict(files), mode == "error")
            runs.append(last)
        elif kind == "output":
            if last is None or last.shown is not None:
                faults.append(f"line {line}: an output block follows no program")
                continue
            try:
                last.shown = (line, body.splitlines(), options(words[1:]))
            except ValueError as e:
                faults.append(f"line {line}: {e}")
        elif kind == "file" and len(words) == 2 and "/" not in words[1]:
            pending[words[1]] = body
        else:
            faults.append(f"line {line}: a code block of no known kind (```{info}): every block runs")
    return faults, runs


def check(program, runner, data, work):
    """The failures of one run, as messages."""
    folder = os.path.join(work, f"line{program.line}")
    os.makedirs(folder)
    if os.path.isdir(data):
        shutil.copytree(data, os.path.join(folder, "data"))
    for name, content in program.files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(content)
    names = []
    for k, text in enumerate(program.chain):
        names.append(f"part{k}.vl")
        with open(os.path.join(folder, names[-1]), "w") as f:
            f.write(text)
    try:
        done = subprocess.run([runner] + names, cwd=folder, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, errors="replace", timeout=300)
    except subprocess.TimeoutExpired:
        return [f"line {program.line}: the program did not end within 300 s"]
    printed = (done.stdout + done.stderr).splitlines()
    failures = []
    if (done.returncode != 0) != program.fails:
        tail = "\n    ".join(printed[-15:])
        failures.append(f"line {program.line}: exit status {done.returncode}"
                        f"{' (it should fail)' if program.fails else ''}:\n    {tail}")
    if program.shown:
        line, lines, opts = program.shown
        for m in outputcheck.check_shown(lines, printed, opts["rtol"], opts["atol"]):
            failures.append(f"line {line} (program at line {program.line}): {m}")
    return failures


def run(args):
    with open(args.manual) as f:
        faults, runs = programs_of(f.read())
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # The runs are independent: each has its folder and its session.
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        results = pool.map(lambda p: check(p, args.runner, args.data, work), runs)
        failures = faults + [m for r in results for m in r]
    if not runs:
        failures.append("the manual holds no program")
    if failures:
        print("\n".join("FAILED: " + m for m in failures))
        return 1
    print(f"{len(runs)} programs ran as shown")
    return 0


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--runner", required=True)
    p.add_argument("--data", required=True)
    p.add_argument("manual")
    p.add_argument("work")
    args = p.parse_args()
    args.runner = os.path.abspath(args.runner)
    sys.exit(run(args))

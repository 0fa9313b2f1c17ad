#!/usr/bin/env python3
"""Runs the code blocks of the README as a reader would paste them, and checks what they show.

usage: run_readme.py --runner VELMORA [--scilab SCILAB_CLI --loader LOADER] --data DATA_DIR README WORK

Code blocks, by their info string:
  scilab    Scilab code: every block, in order, in one scilab-cli session (in the folder WORK/scilab,
            with DATA_DIR copied as data/) that must end without an error; BUILD/loader.sce
            stands for the build's loader. Without --scilab they are not run.
  console   a shell session: each line "$ COMMAND" runs (in a folder of its own where build/bin/velmora is
            the runner under test) and the lines after it, up to the next "$", are what it must print,
            as the manual's output blocks (a line "..." stands for lines left out);
  sh, text  commands and forms for the reader's shell, not run here.
Any other block, and an indented code block, fails the check. The Scilab lines that need what a test
cannot have are skipped, each with its reason (SKIPPED below); a rule that skips nothing fails.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import outputcheck  # noqa: E402
import run_manual  # noqa: E402

# (pattern, whole block or line, reason)
SKIPPED = [
    (re.compile(r"\batoms[A-Z]\w*\("), "block",
     "needs the toolbox installed by ATOMS from the archive tools/package makes (the test scilab.package "
     "makes that round trip)"),
    (re.compile(r"//\s*needs a display"), "line", "draws in a window: scilab-cli has no graphics"),
]
RUN_KINDS = ("scilab", "console")
READ_KINDS = ("sh", "text")


def indented_blocks(text):
    """Line numbers of the code blocks made by indentation, outside the fenced ones and the lists."""
    found, fenced, previous, listed = [], False, "", False
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and line.strip():
            if re.match(r"(- |\* |\d+\. )", line):
                listed = True
            elif not line.startswith(" "):
                listed = False
            if line.startswith("    ") and not previous.strip() and not listed:
                found.append(number)
        previous = line if not fenced else "x"
    return found


def skipped(body):
    """The skipping rules that apply to a Scilab block, and the body that runs."""
    kept, applied = [], set()
    lines = body.splitlines()
    for k, (pattern, scope, _) in enumerate(SKIPPED):
        if scope == "block" and any(pattern.search(x) for x in lines):
            return {k}, ""
    for x in lines:
        rules = [k for k, (pattern, scope, _) in enumerate(SKIPPED) if scope == "line" and pattern.search(x)]
        applied.update(rules)
        # A skipped line stays as an empty one: Scilab's line numbers remain the README's.
        kept.append("" if rules else x)
    return applied, "\n".join(kept) + "\n"


def scilab_string(text):
    return '"' + text.replace("'", "''").replace('"', '""') + '"'


def run_scilab(blocks, args, work):
    """Runs the Scilab blocks in one session; the failures, as messages."""
    folder = os.path.join(work, "scilab")
    os.makedirs(folder)
    shutil.copytree(args.data, os.path.join(folder, "data"))
    driver = []
    for line, body in blocks:
        name = os.path.join(folder, f"readme-line{line}.sce")
        with open(name, "w") as f:
            # The block's first line is the README's line LINE + 1, after the fence.
            f.write(body.replace("BUILD/loader.sce", args.loader))
        driver.append(f"exec({scilab_string(name)}, -1);")
    driver.append("exit(0);")
    with open(os.path.join(folder, "run.sce"), "w") as f:
        f.write("\n".join(driver) + "\n")
    try:
        done = subprocess.run([args.scilab, "-nwni", "-nb", "-quit", "-f", "run.sce"], cwd=folder,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                              timeout=300)
    except subprocess.TimeoutExpired:
        return ["the Scilab snippets did not end within 300 s"]
    if done.returncode == 0:
        return []
    printed = (done.stdout + done.stderr).splitlines()
    where = re.search(r"at line\s+(\d+) of executed file .*readme-line(\d+)\.sce", done.stdout + done.stderr)
    place = f" at README line {int(where.group(2)) + int(where.group(1))}" if where else ""
    tail = "\n    ".join(printed[-20:])
    return [f"the Scilab snippets fail{place} (exit status {done.returncode}):\n    {tail}"]


def run_console(line, body, runner, work):
    """Runs the commands of one console block; the failures, as messages."""
    folder = os.path.join(work, f"console-line{line}")
    os.makedirs(os.path.join(folder, "build", "bin"))
    os.symlink(runner, os.path.join(folder, "build", "bin", "velmora"))
    sessions = []
    for k, text in enumerate(body.splitlines()):
        if text.startswith("$ "):
            sessions.append((line + 1 + k, text[2:], []))
        elif sessions:
            if text.strip() != "...":
                sessions[-1][2].append(text)
        elif text.strip():
            return [f"line {line + 1 + k}: a console block starts with its first command, \"$ ...\""]
    if not sessions:
        return [f"line {line}: a console block without a command"]
    failures = []
    for at, command, shown in sessions:
        try:
            done = subprocess.run(["bash", "-c", command], cwd=folder, stdin=subprocess.DEVNULL,
                                  capture_output=True, text=True, errors="replace", timeout=120)
        except subprocess.TimeoutExpired:
            failures.append(f"line {at}: {command} did not end within 120 s")
            continue
        printed = (done.stdout + done.stderr).splitlines()
        if not printed and not shown:
            failures.append(f"line {at}: {command} printed nothing")
        for m in outputcheck.check_shown(shown, printed, 1e-5, 1e-12):
            failures.append(f"line {at}: {command}: {m}\n    printed: " + "\n    printed: ".join(printed[-15:]))
    return failures


def run(args):
    with open(args.readme) as f:
        text = f.read()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = [f"line {n}: an indented code block: fence it with its kind (```scilab, ```console, ```sh)"
                for n in indented_blocks(text)]
    scilab, applied, ran = [], set(), 0
    for line, info, body in run_manual.blocks(text):
        kind = info.split()[0] if info.split() else ""
        if kind == "scilab":
            rules, kept = skipped(body)
            applied |= rules
            for k in sorted(rules):
                print(f"skipped at line {line}: {SKIPPED[k][2]}")
            if kept.strip():
                scilab.append((line, kept))
        elif kind == "console":
            failures += run_console(line, body, args.runner, work)
            ran += 1
        elif kind not in READ_KINDS:
            failures.append(f"line {line}: a code block of no known kind (```{info}): "
                            f"{', '.join(RUN_KINDS + READ_KINDS)}")
    for k, (pattern, _, _) in enumerate(SKIPPED):
        if k not in applied:
            failures.append(f"the rule skipping {pattern.pattern!r} skips nothing: remove it")
    if not scilab or not ran:
        failures.append("the README holds no Scilab or no console block")
    if args.scilab:
        failures += run_scilab(scilab, args, work)
    else:
        print(f"not run: {len(scilab)} Scilab blocks (this build has no Scilab gateway)")
    if failures:
        print("\n".join("FAILED: " + m for m in failures))
        return 1
    print(f"{ran} console blocks ran as shown" + (f", {len(scilab)} Scilab blocks in one session" if args.scilab else ""))
    return 0


if __name__ == "__main__":
    p = argparse.ArgumentParser()
    p.add_argument("--runner", required=True)
    p.add_argument("--scilab")
    p.add_argument("--loader")
    p.add_argument("--data", required=True)
    p.add_argument("readme")
    p.add_argument("work")
    args = p.parse_args()
    if bool(args.scilab) != bool(args.loader):
        sys.exit("--scilab and --loader go together")
    args.runner = os.path.abspath(args.runner)
    sys.exit(run(args))

#!/usr/bin/env python3
"""Solves under address-space limits from too small to enough: every run must end within seconds,
either with the right solution (exit 0) or with a memory error (exit 3), never hang or crash.

    address_space_limits.py RUNNER WORK
"""
import math
import os
import re
import resource
import subprocess
import sys

# u = 1 - x^2 - y^2 on the unit disc, 0 on its circle, whose integral is pi/2. The symmetric problem
# is factorised by Cholesky, the nonsymmetric one (a convection term) by LU.
DISC = "border c(t=0,2*pi){x=cos(t);y=sin(t);};\nmesh th = buildmesh(c(300));\n"
PROBLEMS = [
    ("symmetric", "solve(u) {pde(u) -laplace(u) = 4; on(c) u = 0;};\n"),
    ("nonsymmetric", "solve(u) {pde(u) -laplace(u) + dx(u)*3 = 4 - 6*x; on(c) u = 0;};\n"),
]
# KiB: from too little for the mesh to more than any of the solves needs.
LIMITS = range(60_000, 270_001, 10_000)
# A run takes a fraction of a second; a run still going after this is a hang.
PATIENCE = 30
MEMORY_ERROR = re.compile(r"Velmora memory allocation problem[^\n]*\r?\n ?[Nn]ot enough memory|"
                          r"^velmora: not enough memory$", re.M)
EXACT = math.pi / 2


def run(runner, program, limit):
    """The exit status, or a fault."""
    def limited():
        resource.setrlimit(resource.RLIMIT_AS, (limit * 1024, limit * 1024))

    try:
        r = subprocess.run([runner, program], stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           errors="replace", timeout=PATIENCE, preexec_fn=limited)
    except subprocess.TimeoutExpired:
        return f"still running after {PATIENCE} s"
    if r.returncode == 3:
        return 3 if MEMORY_ERROR.search(r.stderr) else f"exit 3 without the memory error:\n{r.stderr}"
    if r.returncode != 0:
        return f"exit {r.returncode}:\n{r.stderr[-2000:]}"
    printed = r.stdout.strip().splitlines()[-1]
    try:
        value = float(printed)
    except ValueError:
        return f"exit 0 without the integral: {printed!r}"
    # The polygon of 300 sides and the P1 solution stay within 1e-3 of the integral.
    return 0 if abs(value - EXACT) < 1e-3 * EXACT else f"integral {value}, expected {EXACT}"


def main():
    runner, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    failures = []
    for name, solve in PROBLEMS:
        program = os.path.join(work, name + ".vl")
        with open(program, "w") as f:
            f.write(DISC + solve + "print(int(th)(u));\n")
        statuses = []
        for limit in LIMITS:
            status = run(runner, program, limit)
            if isinstance(status, str):
                failures.append(f"{name}, ulimit -v {limit}: {status}")
                # The next limits would likely wait as long again.
                break
            # More room than a run that succeeded had must do as well.
            if status == 3 and 0 in statuses:
                failures.append(f"{name}, ulimit -v {limit}: a memory error where a lower limit sufficed")
            statuses.append(status)
        else:
            if statuses[0] != 3 or statuses[-1] != 0:
                failures.append(f"{name}: exit {statuses[0]} at the lowest limit (3 expected), "
                                f"{statuses[-1]} at the highest (0 expected)")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs each program of this folder alone and under mpirun -np 2 and -np 3, each run in a folder of its
own, and checks that the runs agree: the same exit status, the same standard error, the same standard
output and the same files, numbers equal to the printed digits (the distributed solver stops at a
relative residual of 1e-10; the programs print twelve significant digits, the pictures four). The
trace line of the solver differs
by design (pivot= for the direct solver, iterations= for the distributed one, which every solve of a
run that ends well must use) and is left out.

usage: run_processes.py MPIEXEC VELMORA WORK"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Program, exit status: the status every run must end with.
CASES = [
    ("poisson.vl", 0),
    ("system.vl", 0),
    ("error.vl", 2),
    ("compile_error.vl", 1),
    ("exit.vl", 0),
    ("adapt.vl", 0),
]
PROCESSES = [2, 3]
SOLVER_LINE = re.compile(r"^\t\t (pivot=|iterations=).*\n", re.M)
# The dates of the traces and of the pictures.
DATE = re.compile(r"Date: [0-9/]+ [0-9:]+ [0-9]+s|^%%CreationDate: .*$", re.M)
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
# The solutions agree to about 1e-10 on these meshes; the pictures' coordinates have four digits.
RELATIVE = {"": 1e-8, ".ps": 1e-3}
ABSOLUTE = 1e-12


def environment(together):
    env = dict(os.environ)
    if together:
        # MPI keeps allocations of its own to the end of the process (and unloads the plug-ins that
        # made them): a sanitizer build checks the leaks of the runs alone, and of the distributed
        # system in test_fem, not MPI's.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    # Root may run mpirun in a container; several processes on a machine with fewer cores; the local
    # launcher and the shared-memory transport only, whatever the machine has (no ssh, no network).
    env.update({"OMPI_ALLOW_RUN_AS_ROOT": "1", "OMPI_ALLOW_RUN_AS_ROOT_CONFIRM": "1",
                "OMPI_MCA_rmaps_base_oversubscribe": "1", "OMPI_MCA_plm": "isolated",
                "OMPI_MCA_btl": "self,vader", "OMPI_MCA_btl_vader_single_copy_mechanism": "none"})
    return env


def run(command, folder, program, together=False):
    os.makedirs(folder)
    shutil.copy(os.path.join(HERE, program), folder)
    p = subprocess.run(command + [program], cwd=folder, capture_output=True, text=True, timeout=300,
                       env=environment(together))
    files = {}
    for name in sorted(os.listdir(folder)):
        if name != program:
            with open(os.path.join(folder, name), errors="replace") as f:
                files[name] = f.read()
    return p.returncode, p.stdout, p.stderr, files


def agree(a, b, kind=""):
    """Whether texts a and b are the same but for numbers that differ by the relative tolerance of
    their kind (a file's extension)."""
    a, b = DATE.sub("", SOLVER_LINE.sub("", a)), DATE.sub("", SOLVER_LINE.sub("", b))
    if NUMBER.sub("#", a) != NUMBER.sub("#", b):
        return False
    for x, y in zip(NUMBER.findall(a), NUMBER.findall(b)):
        x, y = float(x), float(y)
        if abs(x - y) > ABSOLUTE + RELATIVE.get(kind, RELATIVE[""]) * max(abs(x), abs(y)):
            print(f"  {x} against {y}")
            return False
    return True


def main():
    mpiexec, velmora, work = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    failures = []
    for program, status in CASES:
        alone = run([velmora], os.path.join(work, program, "alone"), program)
        if alone[0] != status:
            failures.append(f"{program} alone: exit status {alone[0]}, expected {status}\n{alone[2]}")
            continue
        for n in PROCESSES:
            together = run([mpiexec, "-q", "-np", str(n), velmora], os.path.join(work, program, str(n)), program,
                           True)
            what = f"{program} on {n} processes"
            if together[0] != status:
                failures.append(f"{what}: exit status {together[0]}, expected {status}\n{together[2]}")
            solver = re.findall(r"^\t\t (pivot|iterations)=", together[1], re.M)
            if status == 0 and (not solver or set(solver) != {"iterations"}):
                failures.append(f"{what}: the solves were not spread over the processes: {solver}")
            if together[2] != alone[2]:
                failures.append(f"{what}: standard error\n{together[2]}\nnot as alone\n{alone[2]}")
            if not agree(together[1], alone[1]):
                failures.append(f"{what}: standard output\n{together[1]}\nnot as alone\n{alone[1]}")
            if sorted(together[3]) != sorted(alone[3]):
                failures.append(f"{what}: files {sorted(together[3])}, alone {sorted(alone[3])}")
            for name in sorted(set(together[3]) & set(alone[3])):
                if not agree(together[3][name], alone[3][name], os.path.splitext(name)[1]):
                    failures.append(f"{what}: file {name} not as alone:\n{together[3][name][:2000]}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

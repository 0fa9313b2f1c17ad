#!/usr/bin/env python3
"""The runner's choice of solver: --solver=NAME, the automatic rule, PETSc's options after -- and in
PETSC_OPTIONS, the trace of an iterative solve, and a runner whose PETSc backend cannot be loaded.

usage: solver_choice.py RUNNER ENGINE WORK PETSC_BUILT(1|0)"""
import math
import os
import re
import shutil
import subprocess
import sys

runner, engine, work, petsc_built = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1"
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


# Poisson on the unit disc, -laplace(u) = 1 and u = 0 on the circle: u = (1 - x^2 - y^2)/4, 1/4 at the
# centre; then the same matrix kept by with and solved again for twice the load.
PROGRAM = """border a(t=0,2*pi){x=cos(t);y=sin(t);label=1;};
mesh th = buildmesh(a(80));
solve(u) with M(0) { pde(u) -laplace(u) = 1; on(1) u = 0; };
print("centre", u(0,0));
solve(u) with M(1) { pde(u) -laplace(u) = 2; on(1) u = 0; };
print("centre twice", u(0,0));
"""
program = os.path.join(work, "poisson.vl")
with open(program, "w") as f:
    f.write(PROGRAM)


def run(*args, env=None):
    e = dict(os.environ)
    e.pop("PETSC_OPTIONS", None)
    e.update(env or {})
    return subprocess.run([runner, *args], capture_output=True, text=True, env=e, cwd=work, timeout=120)


def numbers(line):
    return [float(t) for t in re.findall(r"-?\d+(?:\.\d*)?(?:e[-+]?\d+)?", line)]


# Two outputs that differ only in the figures of the solver and in digits beyond the tolerance.
def same_answers(a, b):
    keep = lambda out: [l for l in out.splitlines() if "pivot=" not in l and "iterations=" not in l]
    la, lb = keep(a), keep(b)
    if len(la) != len(lb):
        return False
    for x, y in zip(la, lb):
        nx, ny = numbers(x), numbers(y)
        if re.sub(r"[-\d.e+]", "", x) != re.sub(r"[-\d.e+]", "", y) or len(nx) != len(ny):
            return False
        if any(abs(p - q) > 1e-6 * max(1, abs(p)) for p, q in zip(nx, ny)):
            return False
    return True


def iterations(out):
    return [(int(n), float(r)) for n, r in re.findall(r"\t\t iterations=(\d+) residual=(\S+)\n", out)]


direct = run("--solver=cholmod", program)
check(direct.returncode == 0, "cholmod: status %d\n%s" % (direct.returncode, direct.stderr))
check(direct.stdout.count("\t\t pivot=") == 1 and "iterations=" not in direct.stdout, "cholmod: one pivot line")
centre = [numbers(l)[0] for l in direct.stdout.splitlines() if l.startswith("centre")]
check(len(centre) == 2 and abs(centre[0] - 0.25) < 2e-3 and abs(centre[1] - 2 * centre[0]) < 1e-5,
      "cholmod: the centre values %s" % centre)

# Below 10^6 unknowns the automatic rule keeps the direct solver: the same output byte for byte.
automatic = run(program)
check(automatic.returncode == 0 and automatic.stdout == direct.stdout, "automatic rule: not the cholmod output")

verbose = run("-e", "verbosity = 2;", program)
check("\t\t solver cholmod: the default for a factorisation kept for later solves\n" in verbose.stdout,
      "verbosity 2: the rule's line\n" + verbose.stdout)
verbose = run("-e", "verbosity = 2;", "-e", PROGRAM.splitlines()[0] + "mesh s = buildmesh(a(20)); solve(v) { pde(v) -laplace(v) = 1; on(1) v = 0; };")
check("\t\t solver cholmod: the default below 500000 unknowns\n" in verbose.stdout, "verbosity 2: below the size")

unknown = run("--solver=nope", program)
check(unknown.returncode == 64 and "no solver named nope" in unknown.stderr, "unknown solver: %d %s" % (unknown.returncode, unknown.stderr))


def loaded(result):
    return re.findall(r"calling init: \S*/(lib(?:mpi|petsc)\S*)", result.stderr)


check(not loaded(run(program, env={"LD_DEBUG": "libs"})), "the direct run loads PETSc or MPI")

if petsc_built:
    iterative = run("--solver=petsc", program)
    check(iterative.returncode == 0, "petsc: status %d\n%s" % (iterative.returncode, iterative.stderr))
    its = iterations(iterative.stdout)
    check("pivot=" not in iterative.stdout and len(its) == 2, "petsc: an iterations line per solve\n" + iterative.stdout)
    check(all(n >= 1 and 0 < r <= 1e-10 for n, r in its), "petsc: iterations and residuals %s" % its)
    check(same_answers(iterative.stdout, direct.stdout), "petsc: other answers than cholmod\n" + iterative.stdout)
    check(loaded(run("--solver=petsc", program, env={"LD_DEBUG": "libs"})), "petsc: PETSc not loaded")
    check("\t\t solver petsc: asked\n" in run("--solver=petsc", "-e", "verbosity = 2;", program).stdout,
          "verbosity 2: the asked solver")

    # The user's tolerance, on the command line and in the environment, replaces 1e-10.
    for how, result in (("after --", run("--solver=petsc", program, "--", "-ksp_rtol", "1e-4")),
                        ("PETSC_OPTIONS", run("--solver=petsc", program, env={"PETSC_OPTIONS": "-ksp_rtol 1e-4"}))):
        loose = iterations(result.stdout)
        check(result.returncode == 0 and len(loose) == 2, "%s: status %d" % (how, result.returncode))
        check(all(1e-10 < r <= 1e-4 and n < m for (n, r), (m, _) in zip(loose, its)),
              "%s: tolerance 1e-4 not taken: %s against %s" % (how, loose, its))

    # -laplace(u) - 30u on the disc is symmetric, not positive definite: conjugate gradients give way to
    # GMRES, and the answer is the direct solver's.
    helmholtz = ["-q", "-e", PROGRAM.splitlines()[0] + "mesh h = buildmesh(a(80));" +
                 "solve(w) { pde(w) -laplace(w) - w*30 = 1; on(1) w = 0; }; print(w(0, 0), w(0.5, 0));"]
    a, b = run("--solver=cholmod", *helmholtz), run("--solver=petsc", *helmholtz)
    check(b.returncode == 0 and same_answers(a.stdout, b.stdout), "indefinite: %s against %s" % (b.stdout + b.stderr, a.stdout))

    # A method that says it converged without iterating: the true residual refuses its answer.
    unsolved = run("--solver=petsc", program, "--", "-ksp_type", "preonly", "-pc_type", "none")
    check(unsolved.returncode == 2 and "did not converge: 1 iterations" in unsolved.stderr,
          "preonly without a preconditioner: %d %s" % (unsolved.returncode, unsolved.stdout[-200:] + unsolved.stderr))

    capped = run("--solver=petsc", program, "--", "-ksp_max_it", "2")
    check(capped.returncode == 2 and re.search(r"did not converge: 2 iterations, relative residual \S+", capped.stderr),
          "two iterations at most: %d %s" % (capped.returncode, capped.stderr))

# An engine without its PETSc library beside it: everything else runs, and asking for PETSc is an
# execution error that says why.
alone = os.path.join(work, "alone")
os.makedirs(alone)
shutil.copy(engine, alone)
env = {"LD_LIBRARY_PATH": alone}
check(run(program, env=env).stdout == direct.stdout, "without the PETSc library: not the cholmod output")
missing = run("--solver=petsc", program, env=env)
check(missing.returncode == 2 and "The PETSc solver is not available" in missing.stderr,
      "without the PETSc library: %d %s" % (missing.returncode, missing.stderr))

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)

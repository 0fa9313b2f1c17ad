"""Checks a program's printed lines against what they should say.

Two forms share this module:
- shown output (the manual's output blocks): every expected line must appear among the printed lines,
  in order; numbers match within a relative tolerance, every other word exactly;
- expectations (the examples' .expect files), one per line:
      LABEL ~ VALUE TOL    the number after LABEL is within TOL of VALUE
      LABEL < BOUND        ... is below BOUND
      LABEL > BOUND        ... is above BOUND
      file NAME            the run wrote the file NAME, not empty
  LABEL is the start of a printed line (the last such line counts); VALUE, TOL and BOUND are
  arithmetic over math's names (pi, sqrt, log, ...), so the derivation can be written out. Lines
  starting with # are comments.
"""
import math
import os
import re

_NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|[-+]?(?:nan|inf)", re.IGNORECASE)
_NAMES = {k: getattr(math, k) for k in dir(math) if not k.startswith("_")}


def _number(word):
    m = _NUMBER.fullmatch(word)
    return float(word) if m else None


def _same_line(want, got, rtol, atol):
    w, g = want.split(), got.split()
    if len(w) != len(g):
        return False
    for a, b in zip(w, g):
        x, y = _number(a), _number(b)
        if x is not None and y is not None:
            # An infinity matches only itself: within a relative tolerance of it every number would.
            if math.isinf(x) or math.isinf(y):
                if x != y:
                    return False
            elif not (abs(x - y) <= rtol * abs(x) + atol or (math.isnan(x) and math.isnan(y))):
                return False
        elif a != b:
            return False
    return True


def check_shown(expected_lines, printed_lines, rtol, atol):
    """The expected lines that were not printed (in order), as messages."""
    at = 0
    for want in expected_lines:
        if not want.strip():
            continue
        for i in range(at, len(printed_lines)):
            if _same_line(want, printed_lines[i], rtol, atol):
                at = i + 1
                break
        else:
            return [f"expected the line {want!r} (after line {at} of the output)"]
    return []


def _value(text):
    return float(eval(text, {"__builtins__": {}}, _NAMES))


def _printed_number(label, printed_lines):
    for line in reversed(printed_lines):
        stripped = line.strip()
        if stripped.startswith(label):
            m = _NUMBER.search(stripped[len(label):])
            if m:
                return float(m.group(0)), stripped
    return None, None


def check_expectations(expect_text, printed_lines, workdir):
    """Failed expectations, as messages; a missing label or file is a failure."""
    failures = []
    count = 0
    for raw in expect_text.splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        count += 1
        if line.startswith("file "):
            name = line[5:].strip()
            path = os.path.join(workdir, name)
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                failures.append(f"the run wrote no file {name}")
            continue
        m = re.fullmatch(r"(.+?) ([~<>]) (.+)", line)
        if not m:
            failures.append(f"cannot read the expectation {line!r}")
            continue
        label, op, rest = m.group(1), m.group(2), m.group(3)
        got, where = _printed_number(label, printed_lines)
        if got is None:
            failures.append(f"no printed line starts with {label!r} followed by a number")
            continue
        if op == "~":
            value, tol = rest.rsplit(" ", 1)
            v, t = _value(value), _value(tol)
            ok = abs(got - v) <= t
            want = f"{v:.8g} within {t:.3g}"
        else:
            bound = _value(rest)
            ok = got < bound if op == "<" else got > bound
            want = f"{op} {bound:.8g}"
        if not ok:
            failures.append(f"{label}: printed {got:.8g} ({where!r}), expected {want}")
    if count == 0:
        failures.append("the expectations file expects nothing")
    return failures

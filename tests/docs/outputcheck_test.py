#!/usr/bin/env python3
"""How the manual's output blocks compare printed lines: the cases where a wrong value could pass."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import outputcheck  # noqa: E402

CASES = [
    # expected line, printed line, whether they match
    ("r = 1", "r = 1.000001", True),
    ("r = 1", "r = 1.1", False),
    ("r = 0", "r = 1e-13", True),
    ("r = inf", "r = inf", True),
    ("r = -inf", "r = -inf", True),
    ("r = inf", "r = -inf", False),
    ("r = inf", "r = 5", False),
    ("r = 5", "r = inf", False),
    ("r = nan", "r = -nan", True),
    ("r = nan", "r = 5", False),
    ("(998)", "(998)", True),
    ("(998)", "(999)", False),
    ("a b", "a b c", False),
]


def main():
    failures = []
    for want, got, match in CASES:
        matched = outputcheck.check_shown([want], [got], 1e-5, 1e-12) == []
        if matched != match:
            failures.append(f"{want!r} against {got!r}: {'matched' if matched else 'did not match'}")
    # Lines must come in order.
    if outputcheck.check_shown(["b", "a"], ["a", "b"], 1e-5, 1e-12) == []:
        failures.append("lines out of order matched")
    print("\n".join(failures) if failures else f"{len(CASES) + 1} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

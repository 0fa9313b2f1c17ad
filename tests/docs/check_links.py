#!/usr/bin/env python3
"""Checks that the documentation's links lead somewhere.

usage: check_links.py ROOT

- every relative link [text](target) and image of the Markdown files README.md and docs/*.md names
  a file that exists, and its #anchor a heading of that file;
- every mention docs/language.md#anchor in the Scilab help pages (scilab/help/en_US/*) names a
  heading of the manual, and every help page has one;
- every picture in docs/pictures/ is shown by some page.
"""
import glob
import os
import re
import sys


def anchors(path):
    """The GitHub-style anchors of a Markdown file's headings."""
    found, seen = set(), {}
    in_code = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("```"):
                in_code = not in_code
            if in_code:
                continue
            m = re.match(r"^#+\s+(.*?)\s*#*\s*$", line)
            if not m:
                continue
            text = re.sub(r"[`*_]|\[([^\]]*)\]\([^)]*\)", lambda g: g.group(1) or "", m.group(1))
            slug = re.sub(r"[^\w\- ]", "", text.strip().lower()).replace(" ", "-")
            n = seen.get(slug, 0)
            seen[slug] = n + 1
            found.add(slug if n == 0 else f"{slug}-{n}")
    return found


def main(root):
    failures, shown = [], set()
    pages = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    for page in pages:
        text = open(page, encoding="utf-8").read()
        text = re.sub(r"```.*?```", "", text, flags=re.S)
        for target in re.findall(r"\]\(([^)\s]+)\)", text):
            if re.match(r"^[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            file = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            shown.add(file)
            where = os.path.relpath(page, root)
            if not os.path.exists(file):
                failures.append(f"{where}: the link {target} names no file")
            elif anchor and file.endswith(".md") and anchor not in anchors(file):
                failures.append(f"{where}: the link {target} names no heading")
    manual = os.path.join(root, "docs", "language.md")
    manual_anchors = anchors(manual)
    for help_page in sorted(glob.glob(os.path.join(root, "scilab", "help", "en_US", "*"))):
        text = open(help_page, encoding="utf-8").read()
        mentions = re.findall(r"docs/language\.md#([\w\-]+)", text)
        where = os.path.relpath(help_page, root)
        if not mentions:
            failures.append(f"{where}: no link to a section of docs/language.md")
        for anchor in mentions:
            if anchor not in manual_anchors:
                failures.append(f"{where}: docs/language.md#{anchor} names no heading")
    for picture in sorted(glob.glob(os.path.join(root, "docs", "pictures", "*"))):
        if os.path.normpath(picture) not in shown:
            failures.append(f"docs/pictures/{os.path.basename(picture)} is shown by no page")
    if failures:
        print("\n".join("FAILED: " + m for m in failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

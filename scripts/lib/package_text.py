#!/usr/bin/env python3
"""Writes a document of the project as the package holds it: the passages between
"<!-- project-only -->" and "<!-- end project-only -->" are left out, and the text of a
"<!-- package-only" ... "-->" comment is taken in (the project shows neither marker nor the
package's text). Each marker stands alone on its line; blank lines left twice in a row by a
removed passage become one.
    package_text.py SRC DST
"""
import sys

PROJECT_START, PROJECT_END = "<!-- project-only -->", "<!-- end project-only -->"
PACKAGE_START, PACKAGE_END = "<!-- package-only", "-->"


def package_text(lines):
    out, mode = [], None
    for n, line in enumerate(lines, 1):
        marker = line.strip()
        if mode is None and marker == PROJECT_START:
            mode = "project"
        elif mode is None and marker == PACKAGE_START:
            mode = "package"
        elif mode == "project" and marker == PROJECT_END:
            mode = None
        elif mode == "package" and marker == PACKAGE_END:
            mode = None
        elif marker in (PROJECT_START, PROJECT_END, PACKAGE_START):
            raise ValueError(f"line {n}: {marker} inside another passage or without its start")
        elif mode != "project":
            if not (line.strip() == "" and out and out[-1].strip() == ""):
                out.append(line)
    if mode is not None:
        raise ValueError(f"a {mode}-only passage is not closed")
    return out


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        text = "\n".join(package_text(lines))
    except ValueError as e:
        sys.exit(f"package_text: {src}: {e}")
    with open(dst, "w", encoding="utf-8", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()

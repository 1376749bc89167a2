#!/usr/bin/env python3
"""Coverage summary and annotated listing from gcovr's JSON reports (scripts/coverage).

    coverage_report.py OUTDIR NAME [NAME...]

reads OUTDIR/NAME.json for each NAME (the first is the main one) and writes OUTDIR/summary.txt
(lines and branches per folder of src/ for each NAME, then per file of the first, files under
90 % of their lines marked) and OUTDIR/listing/<file>.txt (every line with its count of the
first NAME: "#####" for a line never run, "-" for a line without code; taken and total branches
after a line that has them)."""
import json
import os
import sys
from collections import defaultdict


def load(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    files = {}
    for entry in data["files"]:
        lines = {}
        for ln in entry["lines"]:
            if ln.get("gcovr/noncode"):
                continue
            n = ln["line_number"]
            count, branches = lines.get(n, (0, []))
            taken = [b["count"] for b in ln.get("branches", [])]
            if branches and len(branches) == len(taken):
                taken = [a + b for a, b in zip(branches, taken)]
            lines[n] = (count + ln["count"], taken or branches)
        files[entry["file"]] = lines
    return files


def figures(lines):
    total = len(lines)
    run = sum(1 for c, _ in lines.values() if c > 0)
    btotal = sum(len(b) for _, b in lines.values())
    brun = sum(1 for _, b in lines.values() for c in b if c > 0)
    return run, total, brun, btotal


def pct(a, b):
    return f"{100.0 * a / b:5.1f} %" if b else "    - "


def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def table(files, rows, title):
    w = max([24] + [len(name) + 1 for name, _ in rows])
    out = [title, f"{'':{w}} {'lines':>17} {'':>8} {'branches':>17} {'':>8}"]
    for name, keys in rows:
        run = total = brun = btotal = 0
        for k in keys:
            a, b, c, d = figures(files[k])
            run, total, brun, btotal = run + a, total + b, brun + c, btotal + d
        out.append(f"{name:{w}} {run:>8} of {total:<6} {pct(run, total)} {brun:>8} of {btotal:<6} {pct(brun, btotal)}")
    return out


def main():
    outdir, names = sys.argv[1], sys.argv[2:]
    reports = {n: load(os.path.join(outdir, n + ".json")) for n in names}
    main_files = reports[names[0]]
    lines = []
    for n in names:
        files = reports[n]
        folders = defaultdict(list)
        for path in files:
            folders[folder_of(path)].append(path)
        rows = [(f + "/", sorted(keys)) for f, keys in sorted(folders.items())]
        rows.append(("all of src/", sorted(files)))
        lines += table(files, rows, f"coverage per folder ({n})") + [""]
    rows = [(path, [path]) for path in sorted(main_files)]
    per_file = table(main_files, rows, f"coverage per file ({names[0]}); * under 90 % of the lines")
    for i, (path, _) in enumerate(rows):
        run, total, _, _ = figures(main_files[path])
        if total and run < 0.9 * total:
            per_file[i + 2] += " *"
    lines += per_file
    with open(os.path.join(outdir, "summary.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")

    root = os.path.join(outdir, "listing")
    for path, counts in main_files.items():
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                source = f.read().splitlines()
        except OSError:
            continue
        target = os.path.join(root, path + ".txt")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            for i, text in enumerate(source, 1):
                if i in counts:
                    c, branches = counts[i]
                    mark = f"{c:>9}" if c else "    #####"
                    tail = f"   [branches {sum(1 for b in branches if b)}/{len(branches)}]" if branches else ""
                else:
                    mark, tail = "        -", ""
                f.write(f"{mark}:{i:>5}:{text}{tail}\n")


if __name__ == "__main__":
    main()

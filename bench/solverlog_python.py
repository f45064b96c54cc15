#!/usr/bin/env python3
"""The residuals of a solver log read with regular expressions, as a script of
the field would: a step from a line "Time = t" to the next, the Initial
residual of the first solve of each field in it. Prints the number of steps
and fields (the figure to compare). Usage: solverlog_python.py LOG(.gz)"""
import gzip
import re
import sys

TIME = re.compile(r"^Time = ([0-9.eE+-]+)\s*[A-Za-z]*\s*$")
SOLVE = re.compile(r"Solving for (\w+), Initial residual = ([^,]+),")


def main():
    path = sys.argv[1]
    opener = gzip.open if path.endswith(".gz") else open
    times, rows, fields = [], [], []
    step = None
    with opener(path, "rt", errors="replace") as f:
        for line in f:
            m = TIME.match(line)
            if m:
                if step is not None:
                    rows.append(step)
                times.append(float(m.group(1)))
                step = {}
                continue
            if line.startswith("End"):
                if step is not None:
                    rows.append(step)
                step = None
                continue
            m = SOLVE.search(line)
            if m and step is not None and m.group(1) not in step:
                try:
                    step[m.group(1)] = float(m.group(2))
                except ValueError:
                    step[m.group(1)] = 0.0
                if m.group(1) not in fields:
                    fields.append(m.group(1))
    print("%d steps, fields %s" % (len(rows), ",".join(fields)))


if __name__ == "__main__":
    main()

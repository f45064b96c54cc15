#!/usr/bin/env python3
"""Writes a solver log of about SIZE MiB in the shape of a real one: the real
log's banner, then its second time step (solves, continuity errors,
ExecutionTime line and function-object blocks) repeated with times 1, 2, ...
and residuals that decay with noise, then "End".
Usage: solverlog_gen.py REAL_LOG(.gz) OUT SIZE_MIB [--seed N]"""
import gzip
import random
import re
import sys


def main():
    args = sys.argv[1:]
    seed = 7
    if "--seed" in args:
        i = args.index("--seed")
        seed = int(args[i + 1])
        del args[i:i + 2]
    if len(args) != 3:
        sys.exit(__doc__)
    real, out, size = args[0], args[1], int(args[2]) << 20
    opener = gzip.open if real.endswith(".gz") else open
    with opener(real, "rt") as f:
        lines = f.read().split("\n")
    starts = [i for i, l in enumerate(lines) if re.fullmatch(r"Time = \S+", l)]
    if len(starts) < 3:
        sys.exit("the real log needs three time steps")
    banner = "\n".join(lines[:starts[0]]) + "\n"
    step = "\n".join(lines[starts[1] + 1:starts[2]]) + "\n"
    parts = re.split(r"(Initial residual = )[^,]+(, Final residual = )[^,]+", step)
    rng = random.Random(seed)
    written = 0
    with open(out, "w") as f:
        f.write(banner)
        written += len(banner)
        t = 1
        while written < size:
            decay = 10.0 ** (-6.0 * min(t, 50000) / 50000.0)
            pieces = ["Time = %d\n" % t]
            for i, p in enumerate(parts):
                if i % 3 == 0:
                    pieces.append(p)
                elif i % 3 == 1:
                    r = decay * (1 + 0.3 * rng.random())
                    pieces.append("%s%.6g" % (p, r))
                else:
                    pieces.append("%s%.6g" % (p, r * 0.05))
            text = "".join(pieces)
            f.write(text)
            written += len(text)
            t += 1
        f.write("End\n")
    print("%s: %d time steps, %d MiB" % (out, t - 1, written >> 20))


if __name__ == "__main__":
    main()

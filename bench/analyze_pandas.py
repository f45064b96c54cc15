#!/usr/bin/python3
"""The result-file analysis done with pandas, as a peer for the whole-process
benchmark: moving average, rolling minimum and maximum of the trend over the
ORSI window, spread, band against 1, 2, 4, 8, 16 % (spread rounded to two
significant digits), and the first iteration after the ORSI window per band.

Usage: analyze_pandas.py FILE [--ma N] [--orsi N]
"""
import sys

import numpy as np
import pandas as pd


def main(argv):
    args = argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    path, ma, orsi = args[0], 50, 500
    i = 1
    while i < len(args):
        if args[i] == "--ma":
            ma = int(args[i + 1])
        elif args[i] == "--orsi":
            orsi = int(args[i + 1])
        else:
            return 2
        i += 2
    df = pd.read_csv(path)
    rows, cols = df.shape
    header = ",".join(df.columns)
    if header.startswith("Time (s),PO"):
        analysed = range(7, cols)
    elif header.startswith("Time (s),FO"):
        analysed = range(1, min(3, cols))
    else:
        analysed = range(1, cols)
    usable = rows - ma
    if usable < 1:
        print("not enough data", file=sys.stderr)
        return 1
    orsi = min(orsi, usable)
    limits = np.array([0.01, 0.02, 0.04, 0.08, 0.16])
    it = np.arange(1, rows + 1)
    for c in analysed:
        trend = df.iloc[:, c].rolling(ma, min_periods=1).mean()
        wmin = trend.rolling(orsi + 1, min_periods=1).min()
        wmax = trend.rolling(orsi + 1, min_periods=1).max()
        t = trend.to_numpy()
        with np.errstate(divide="ignore", invalid="ignore"):
            spread = np.where(t == 0, 999999.0, np.abs(wmax.to_numpy() - wmin.to_numpy()) / np.abs(t))
            digits = np.where(spread > 0, 1 - np.floor(np.log10(np.where(spread > 0, spread, 1))), 0)
            rounded = np.floor(spread * 10.0 ** digits + 0.5) / 10.0 ** digits
        band = np.searchsorted(limits, rounded, side="left")
        after = it > orsi
        first = []
        for b in range(5):
            hit = np.nonzero(after & (band == b))[0]
            first.append(int(it[hit[0]]) if hit.size else 0)
        print(df.columns[c], *first)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

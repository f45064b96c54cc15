#!/usr/bin/env python3
"""The peer of velmora-cli histogram in pandas: read the y+ file, bin the faces by
the six POIs and form the same totals. Usage: histogram_pandas.py FILE"""
import sys

import numpy as np
import pandas as pd

POI = np.array([0.1, 1, 8, 20, 30, 300], dtype=np.float32).astype(np.float64)


def main(path):
    df = pd.read_csv(path, dtype=np.float64, engine="c")
    y = df.iloc[:, 0].to_numpy()
    a = df.iloc[:, 1].to_numpy()
    ya = y * a
    k = np.searchsorted(POI, y, side="right")  # a POI is the lower bound of the range above
    faces = np.bincount(k, minlength=7)
    area = np.bincount(k, weights=a, minlength=7)
    mean = np.divide(np.bincount(k, weights=ya, minlength=7), area,
                     out=np.zeros(7), where=area > 0)
    total = a.sum()
    print(f"faces={len(y)} area={total:.15g} yPlusAreaAve={ya.sum() / total:.15g} "
          f"yPlusAve={y.mean():.15g} min={y.min():.15g} max={y.max():.15g} "
          f"range6={faces[6]} share6={area[6] / area.sum():.7g} mean6={mean[6]:.7g}")


if __name__ == "__main__":
    main(sys.argv[1])

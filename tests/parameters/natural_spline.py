#!/usr/bin/env python3
"""Reference values for the tone-curve table: a natural cubic spline in double
precision through each knot set, evaluated at every input level 0 to 4095.

Usage: natural_spline.py INPUT OUTPUT
INPUT holds one knot set per line: x0 y0 x1 y1 ... x5 y5.
OUTPUT receives one line per set with 4096 values.
Exits with 77 when SciPy is not installed, so the caller can skip.
"""
import sys

try:
    import numpy as np
    from scipy.interpolate import CubicSpline
except ImportError:
    sys.exit(77)


def main():
    source, target = sys.argv[1], sys.argv[2]
    levels = np.arange(4096, dtype=float)
    with open(source) as f, open(target, "w") as out:
        for line in f:
            numbers = [float(v) for v in line.split()]
            if not numbers:
                continue
            xs, ys = numbers[0::2], numbers[1::2]
            curve = CubicSpline(xs, ys, bc_type="natural")(levels)
            out.write(" ".join(repr(float(v)) for v in curve) + "\n")


if __name__ == "__main__":
    main()

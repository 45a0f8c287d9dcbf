#!/usr/bin/python3
"""Plots scale_bench's frame cost against the enemy count (its --csv rows) as a PNG.

    build/release/bench/game/scale_bench --csv /tmp/scale.csv
    /usr/bin/python3 bench/game/plot_scale.py /tmp/scale.csv docs/screens/scale-cost.png

Needs matplotlib (Debian: python3-matplotlib), a development tool only.
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main(source, target):
    with open(source, newline="") as f:
        rows = [r for r in csv.DictReader(f)]
    enemies = [int(r["enemies"]) for r in rows]
    median = [float(r["median_ms"]) for r in rows]
    p99 = [float(r["p99_ms"]) for r in rows]
    # The line through the smallest size at the cost per enemy of the largest: a cost that
    # grows no faster than linearly stays on or under it.
    slope = (median[-1] - median[0]) / (enemies[-1] - enemies[0])
    linear = [median[0] + slope * (n - enemies[0]) for n in enemies]
    fig, ax = plt.subplots(figsize=(6.4, 4.0), dpi=100)
    ax.plot(enemies, median, "o-", label="frame, median")
    ax.plot(enemies, p99, "s--", alpha=0.6, label="frame, 99th percentile")
    ax.plot(enemies, linear, ":", color="grey", label="linear from 8 enemies")
    ax.axhline(0.5, color="red", linewidth=0.8, label="goal at 64 enemies: 0.5 ms")
    ax.axvline(64, color="red", linewidth=0.5, alpha=0.4)
    ax.set_xticks(enemies)
    ax.set_xticklabels([str(n) for n in enemies])
    ax.set_xlabel("enemies fighting (plus 10 ragdolls and 200 bullets)")
    ax.set_ylabel("headless frame, ms")
    ax.set_title("One battle's frame against its size")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: plot_scale.py SCALE_CSV OUT_PNG")
    main(sys.argv[1], sys.argv[2])

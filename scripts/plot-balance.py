#!/usr/bin/python3
"""Draws the difficulty curve from the balance runs (railstrike --balance N writes docs/balance.csv):
per level, the share of runs each skill lost and the hits it took, into docs/balance.png.
Needs Debian's python3-matplotlib (apt-get install python3-matplotlib).
Usage: scripts/plot-balance.py [CSV] [PNG]"""
import csv
import pathlib
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

root = pathlib.Path(__file__).resolve().parents[1]
src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "docs" / "balance.csv"
dst = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "docs" / "balance.png"

runs = defaultdict(list)  # (skill, level) -> rows
names = {}
with open(src) as f:
    for row in csv.DictReader(f):
        level = int(row["level_index"])
        names[level] = row["level"]
        runs[(row["skill"], level)].append(row)

levels = sorted(names)
skills = [s for s in ("novice", "average", "expert") if any(k[0] == s for k in runs)]
colours = {"novice": "#d9534f", "average": "#f0ad4e", "expert": "#5cb85c"}
fig, (lost, hits) = plt.subplots(2, 1, figsize=(8, 6), sharex=True)
for skill in skills:
    loss = [100 * sum(r["won"] == "0" for r in runs[(skill, l)]) / max(1, len(runs[(skill, l)])) for l in levels]
    hit = [sum(int(r["hits_taken"]) for r in runs[(skill, l)]) / max(1, len(runs[(skill, l)])) for l in levels]
    lost.plot(levels, loss, marker="o", color=colours.get(skill), label=skill)
    hits.plot(levels, hit, marker="o", color=colours.get(skill), label=skill)
lost.set_ylabel("runs lost (%)")
lost.set_ylim(-5, 105)
lost.legend(loc="upper left")
lost.set_title("Difficulty by level: what the bot loses at each skill")
hits.set_ylabel("hits taken per run")
hits.set_xticks(levels)
hits.set_xticklabels([f"{l}\n{names[l]}" for l in levels], fontsize=8)
hits.set_xlabel("level")
for ax in (lost, hits):
    ax.grid(alpha=0.3)
fig.tight_layout()
fig.savefig(dst, dpi=90)
print(f"plot-balance: {dst}")

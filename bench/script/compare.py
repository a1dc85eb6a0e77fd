#!/usr/bin/env python3
"""Runs the four script workloads in the engine (through kvrun), Python 3 and
Lua 5.4, checks that their results agree, then prints as CSV the median of
five runs per program and interpreter, in milliseconds, with the ratios.

Each side times only its workload and writes "execute SECONDS" to standard
error; kvrun also reports its compile time apart ("compile SECONDS").
Usage: compare.py KVRUN"""
import os
import shutil
import statistics
import subprocess
import sys

PROGRAMS = ["count", "fib", "strings", "float"]
RUNS = 5
HERE = os.path.dirname(os.path.abspath(__file__))


def run(command):
    done = subprocess.run(command, capture_output=True, text=True, check=True)
    times = dict(line.split() for line in done.stderr.splitlines() if line.strip())
    return done.stdout.split(), {key: float(value) for key, value in times.items()}


def same(a, b):
    try:
        x, y = float(a), float(b)
    except ValueError:
        return a == b
    return x == y or abs(x - y) <= 1e-9 * max(abs(x), abs(y))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sides = {
        "engine": lambda name: [sys.argv[1], "--time", os.path.join(HERE, name + ".pas")],
        "python3": lambda name: [sys.executable, os.path.join(HERE, name + ".py")],
    }
    if shutil.which("lua5.4"):
        sides["lua5.4"] = lambda name: ["lua5.4", os.path.join(HERE, name + ".lua")]

    results = {}
    for name in PROGRAMS:
        outputs = {side: run(command(name))[0] for side, command in sides.items()}
        reference = outputs["python3"]
        for side, output in outputs.items():
            if len(output) != len(reference) or not all(map(same, output, reference)):
                sys.exit(f"{name}: {side} gives {output}, python3 gives {reference}")
        results[name] = outputs

    header = ["program", "engine_ms", "engine_compile_ms", "python3_ms"]
    if "lua5.4" in sides:
        header.append("lua5.4_ms")
    header.append("engine/python3")
    if "lua5.4" in sides:
        header.append("engine/lua5.4")
    print(",".join(header))
    for name in PROGRAMS:
        medians = {}
        compile_ms = 0.0
        for side, command in sides.items():
            times = [run(command(name))[1] for _ in range(RUNS)]
            medians[side] = statistics.median(t["execute"] for t in times) * 1000
            if side == "engine":
                compile_ms = statistics.median(t["compile"] for t in times) * 1000
        row = [name, f"{medians['engine']:.3f}", f"{compile_ms:.3f}", f"{medians['python3']:.3f}"]
        if "lua5.4" in sides:
            row.append(f"{medians['lua5.4']:.3f}")
        row.append(f"{medians['engine'] / medians['python3']:.2f}")
        if "lua5.4" in sides:
            row.append(f"{medians['engine'] / medians['lua5.4']:.2f}")
        print(",".join(row))


if __name__ == "__main__":
    main()

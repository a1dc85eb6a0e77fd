#!/usr/bin/env python3
"""Runs the four script workloads in the engine (through kvrun) in each of its
four languages, in Python 3 and in Lua 5.4, checks that all results agree,
then prints as CSV the median of five runs per program and interpreter
(five rounds, each running every side once), in milliseconds, with the
ratios. The compile of large programs is timed by compile.py.

Each side times only its workload and writes "execute SECONDS" to standard
error; kvrun also reports its compile time apart ("compile SECONDS").
Usage: compare.py KVRUN"""
import os
import shutil
import statistics
import subprocess
import sys

PROGRAMS = ["count", "fib", "strings", "float"]
LANGUAGES = {"pas": "PascalScript", "cpp": "C++Script", "bas": "BasicScript", "js": "JScript"}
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


def kvrun(extension, path):
    return [sys.argv[1], "--language", LANGUAGES[extension], "--time", path]


def sides():
    found = {extension: (lambda name, e=extension: kvrun(e, os.path.join(HERE, f"{name}.{e}")))
             for extension in LANGUAGES}
    found["python3"] = lambda name: [sys.executable, os.path.join(HERE, name + ".py")]
    if shutil.which("lua5.4"):
        found["lua5.4"] = lambda name: ["lua5.4", os.path.join(HERE, name + ".lua")]
    return found


def check_results(commands):
    for name in PROGRAMS:
        outputs = {side: run(command(name))[0] for side, command in commands.items()}
        reference = outputs["python3"]
        for side, output in outputs.items():
            if len(output) != len(reference) or not all(map(same, output, reference)):
                sys.exit(f"{name}: {side} gives {output}, python3 gives {reference}")


def workloads(commands):
    print("program,language,engine_ms,engine_compile_ms,python3_ms,lua5.4_ms,engine/python3,engine/lua5.4")
    for name in PROGRAMS:
        # Round after round of every side: a burst of load on a shared
        # machine falls on all sides alike, not on one side's runs.
        times = {side: [] for side in commands}
        for _ in range(RUNS):
            for side, command in commands.items():
                times[side].append(run(command(name))[1])
        medians = {side: statistics.median(t["execute"] for t in runs) * 1000 for side, runs in times.items()}
        compile_ms = {side: statistics.median(t["compile"] for t in times[side]) * 1000 for side in LANGUAGES}
        python = medians["python3"]
        lua = medians.get("lua5.4")
        for extension, language in LANGUAGES.items():
            engine = medians[extension]
            row = [name, language, f"{engine:.3f}", f"{compile_ms[extension]:.3f}", f"{python:.3f}",
                   f"{lua:.3f}" if lua else "", f"{engine / python:.2f}", f"{engine / lua:.2f}" if lua else ""]
            print(",".join(row))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    commands = sides()
    check_results(commands)
    workloads(commands)


if __name__ == "__main__":
    main()

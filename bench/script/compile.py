#!/usr/bin/env python3
"""Times the compile of generated programs of 2,000, 20,000 and 200,000
statements in each of the engine's four languages (through kvrun) beside
Python's compile() of the same program written in Python, in the same run,
and prints as CSV the median of the runs in milliseconds, the time per
statement and the ratios; the engine's processor time per statement too,
which other load on a shared machine disturbs less than the elapsed time.
Last, for each language, how many times the time per statement of the
smallest program the largest one takes, elapsed and in processor time.

A program is a run of functions of nine statements each (a counting loop
over an if, a product and a guarded subtraction) and a main block with one
statement per function that adds up their results; it writes the number of
functions, which is checked before the timing.
Usage: compile.py KVRUN [STATEMENTS...]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

LANGUAGES = {"pas": "PascalScript", "cpp": "C++Script", "bas": "BasicScript", "js": "JScript"}
SIZES = [2000, 20000, 200000]
STATEMENTS_PER_FUNCTION = 10  # nine in the body, one in the main block
RUNS = {2000: 7, 20000: 5, 200000: 3}

# Per language: the text of function {k}, the main block's statement for
# function {k}, and the text around the main block.
GENERATED = {
    "pas": ("function P{k}(n: Integer): Integer;\nvar i, s, t: Integer;\nbegin\n  s := 0;\n"
            "  for i := 1 to n do\n    if i mod 3 = 0 then\n      s := s + i\n    else\n      s := s - 1;\n"
            "  t := s * 2;\n  if t > 100 then\n    s := s - t;\n  Result := s;\nend;\n",
            "  total := total + P{k}(3);\n",
            "var total: Integer;\n", "begin\n  total := 0;\n", "  WriteLn(total);\nend.\n"),
    "cpp": ("int P{k}(int n)\n{{\n  int i, s, t;\n  s = 0;\n  for (i = 1; i <= n; i++)\n    if (i % 3 == 0)\n"
            "      s = s + i;\n    else\n      s = s - 1;\n  t = s * 2;\n  if (t > 100)\n    s = s - t;\n"
            "  return s;\n}}\n",
            "  total = total + P{k}(3);\n",
            "int total;\n", "{\n  total = 0;\n", "  WriteLn(total);\n}\n"),
    "bas": ("FUNCTION P{k}(n AS Integer) AS Integer\n  DIM i AS Integer, s AS Integer, t AS Integer\n  s = 0\n"
            "  FOR i = 1 TO n\n    IF i MOD 3 = 0 THEN\n      s = s + i\n    ELSE\n      s = s - 1\n    END IF\n"
            "  NEXT\n  t = s * 2\n  IF t > 100 THEN\n    s = s - t\n  END IF\n  RETURN s\nEND FUNCTION\n",
            "total = total + P{k}(3)\n",
            "DIM total AS Integer\n", "total = 0\n", "WriteLn(total)\n"),
    "js": ("function P{k}(n) {{\n  var i, s, t;\n  s = 0;\n  for (i = 1; i <= n; i++)\n    if (i % 3 == 0)\n"
           "      s = s + i;\n    else\n      s = s - 1;\n  t = s * 2;\n  if (t > 100)\n    s = s - t;\n"
           "  return s;\n}}\n",
           "total = total + P{k}(3);\n",
           "var total;\n", "total = 0;\n", "WriteLn(total);\n"),
    "py": ("def P{k}(n):\n    s = 0\n    for i in range(1, n + 1):\n        if i % 3 == 0:\n"
           "            s = s + i\n        else:\n            s = s - 1\n    t = s * 2\n    if t > 100:\n"
           "        s = s - t\n    return s\n\n\n",
           "total = total + P{k}(3)\n",
           "", "total = 0\n", "print(total)\n"),
}


def generated_text(extension, functions):
    body, call, head, start, end = GENERATED[extension]
    return (head + "".join(body.format(k=k) for k in range(functions)) + start
            + "".join(call.format(k=k) for k in range(functions)) + end)


def kvrun_compile_seconds(kvrun, language, path):
    done = subprocess.run([kvrun, "--language", language, "--time", path], capture_output=True, text=True,
                          check=True)
    times = dict(line.split() for line in done.stderr.splitlines() if line.strip())
    return done.stdout.split(), float(times["compile"]), float(times["compile-cpu"])


def python_compile_seconds(text):
    start = time.perf_counter()
    compile(text, "generated", "exec")
    return time.perf_counter() - start


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    kvrun = sys.argv[1]
    sizes = [int(size) for size in sys.argv[2:]] or SIZES
    print("language,statements,lines,compile_ms,us_per_statement,cpu_us_per_statement,python3_compile_ms,"
          "engine/python3")
    per_statement = {extension: {} for extension in LANGUAGES}
    with tempfile.TemporaryDirectory() as folder:
        for statements in sizes:
            functions = statements // STATEMENTS_PER_FUNCTION
            runs = RUNS.get(statements, 3)
            python_text = generated_text("py", functions)
            texts = {}
            for extension, language in LANGUAGES.items():
                texts[extension] = os.path.join(folder, f"generated{statements}.{extension}")
                with open(texts[extension], "w") as file:
                    file.write(generated_text(extension, functions))
                output = kvrun_compile_seconds(kvrun, language, texts[extension])[0]
                if output != [str(functions)]:
                    sys.exit(f"generated {language} program gives {output}, expected {functions}")
            # Round after round of every side, so that a burst of load on a
            # shared machine falls on all sides alike.
            times = {side: [] for side in [*LANGUAGES, "py"]}
            cpu = {side: [] for side in LANGUAGES}
            for _ in range(runs):
                for extension, language in LANGUAGES.items():
                    _, elapsed, processor = kvrun_compile_seconds(kvrun, language, texts[extension])
                    times[extension].append(elapsed)
                    cpu[extension].append(processor)
                times["py"].append(python_compile_seconds(python_text))
            python = statistics.median(times["py"]) * 1000
            for extension, language in LANGUAGES.items():
                engine = statistics.median(times[extension]) * 1000
                engine_cpu = statistics.median(cpu[extension]) * 1000
                per_statement[extension][statements] = (engine * 1000 / statements, engine_cpu * 1000 / statements)
                with open(texts[extension]) as file:
                    lines = file.read().count("\n")
                print(f"{language},{statements},{lines},{engine:.3f},{engine * 1000 / statements:.3f},"
                      f"{engine_cpu * 1000 / statements:.3f},{python:.3f},{engine / python:.2f}", flush=True)
            print(f"Python,{statements},{python_text.count(chr(10))},{python:.3f},"
                  f"{python * 1000 / statements:.3f},,{python:.3f},1.00", flush=True)
    smallest, largest = min(sizes), max(sizes)
    print(f"language,per_statement_{largest}/{smallest},cpu_per_statement_{largest}/{smallest}")
    for extension, language in LANGUAGES.items():
        (small, small_cpu), (large, large_cpu) = per_statement[extension][smallest], per_statement[extension][largest]
        print(f"{language},{large / small:.2f},{large_cpu / small_cpu:.2f}")


if __name__ == "__main__":
    main()

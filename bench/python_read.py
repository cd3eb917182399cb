#!/usr/bin/python3
"""Benchmark of the Python package on the end-to-end benchmark's large NMR
file (bench/makeinputs nmr: 8,388,608 points, DIFDUP, 20 MB): tarnbeck.read
into numpy arrays, tarnbeck.write of those points back as DIFDUP, and
tarnbeck-cli converting the same file, each in a fresh process, rounds
interleaved; prints a Markdown table of medians and minima.

    bench/python_read.py [--quick] [--runs N] [--build DIR] [--python PY] [--work DIR]

    --quick     65,536 points and one run: a smoke test of seconds
    --runs N    runs of every case (default 5)
    --build DIR build folder with tarnbeck-cli and bench/makeinputs (default build)
    --python PY the interpreter with the package installed (default
                build/python-venv/bin/python, as scripts/python-test.sh makes it)
    --work DIR  scratch folder (default BUILD/pyread-full or BUILD/pyread-quick)

The Python reader of the "jcamp" package is not a reference here: Debian does
not package it, and these machines reach no Python package index.
"""

import argparse
import os
import resource
import statistics
import subprocess
import sys
import time
from pathlib import Path


def child(mode, path, points, out):
    """Runs in the timed process: one read (and a write), timed inside."""
    # numpy is loaded before the clock starts, as a session has it.
    import numpy  # noqa: F401
    import tarnbeck

    c0, t0 = time.process_time(), time.perf_counter()
    s = tarnbeck.read(path)
    read_cpu, read_wall = time.process_time() - c0, time.perf_counter() - t0
    if s.x.size != points or s.y.size != points:
        sys.exit(f"read {s.x.size} points of {path}, not {points}")
    fields = dict(read_cpu=read_cpu, read_wall=read_wall)
    if mode == "write":
        c0, t0 = time.process_time(), time.perf_counter()
        r = tarnbeck.write(out, s.x, s.y, title=s.title, datatype=s.datatype, xunits=s.xunits,
                           yunits=s.yunits, observe_frequency=s.observe_frequency)
        fields.update(write_cpu=time.process_time() - c0, write_wall=time.perf_counter() - t0,
                      bytes=os.path.getsize(out), largest_error=r.largest_error)
    print(" ".join(f"{k}={v}" for k, v in fields.items()))


def timed(command, cwd, env):
    """Runs command; returns its wall and user+sys CPU seconds (its own and
    those of the processes it waited for) and its standard output."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    p = subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, capture_output=True)
    wall = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if p.returncode != 0:
        sys.exit(f"failed: {' '.join(map(str, command))}\n{p.stderr.decode(errors='replace')[-2000:]}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, p.stdout.decode()


def main():
    here = Path(__file__).resolve().parent
    root = here.parent
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--runs", type=int)
    ap.add_argument("--build", type=Path, default=root / "build")
    ap.add_argument("--python", type=Path)
    ap.add_argument("--work", type=Path)
    ap.add_argument("--child", nargs=4, metavar=("MODE", "FILE", "POINTS", "OUT"),
                    help=argparse.SUPPRESS)
    a = ap.parse_args()
    if a.child:
        child(a.child[0], a.child[1], int(a.child[2]), a.child[3])
        return

    points = 65536 if a.quick else 8388608
    runs = a.runs or (1 if a.quick else 5)
    build = a.build.resolve()
    python = (a.python or build / "python-venv" / "bin" / "python").absolute()
    work = (a.work or build / ("pyread-quick" if a.quick else "pyread-full")).resolve()
    cli, gen = build / "tarnbeck-cli", build / "bench" / "makeinputs"
    for f in (cli, gen, python):
        if not f.exists():
            sys.exit(f"{f} is missing: ./scripts/build.sh tarnbeck-cli makeinputs, "
                     "./scripts/python-test.sh")
    if not Path("/usr/bin/time").exists():
        sys.exit("/usr/bin/time is missing (Debian package \"time\")")

    run = work / "run"
    for d in ("inputs", "run", "tmp", "config", "state"):
        (work / d).mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, TMPDIR=str(work / "tmp"), XDG_CONFIG_HOME=str(work / "config"),
               XDG_STATE_HOME=str(work / "state"))
    nmr = work / "inputs" / "nmr.jdx"
    stamp = work / "inputs" / "stamp"
    want = f"{gen.stat().st_mtime_ns} {points}"
    if not nmr.exists() or not stamp.exists() or stamp.read_text() != want:
        print(f"generating {nmr} ...", file=sys.stderr)
        subprocess.run([str(gen), "nmr", str(points), "1", str(nmr)], check=True)
        stamp.write_text(want)

    gnutime = ["/usr/bin/time", "-f", "%M", "-o", str(work / "rss")]
    script = str(Path(__file__).resolve())
    cases = {
        "import": [str(python), "-c", "import numpy, tarnbeck"],
        "read": [str(python), script, "--child", "read", str(nmr), str(points), "-"],
        "write": [str(python), script, "--child", "write", str(nmr), str(points),
                  str(run / "written.jdx")],
        "cli": [str(cli), str(nmr), "keep=1", "nointegral", "noauto"],
        "cli-xy": [str(cli), str(nmr), "keep=1", "nointegral", "X,Y", "noauto"],
    }
    results = {name: [] for name in cases}
    started = time.time()
    for r in range(runs):
        print(f"round {r + 1} of {runs} ...", file=sys.stderr)
        for name, command in cases.items():
            wall, cpu, out = timed(gnutime + command, run, env)
            rss = int((work / "rss").read_text().split()[-1]) / 1024
            inner = dict(kv.split("=", 1) for kv in out.split() if "=" in kv)
            results[name].append((wall, cpu, rss, inner))
    elapsed = time.time() - started

    mb = nmr.stat().st_size / 1e6
    med = statistics.median
    print(f"\n{points:,} points, {mb:.1f} MB; {runs} run(s) a case, medians (CPU also minimum); "
          f"{os.cpu_count()} cores; load average at the end "
          f"{' '.join(open('/proc/loadavg').read().split()[:3])}; {elapsed:.0f}s in all\n")
    print("| case | CPU s | CPU s, min | wall s | peak RSS MiB | CPU ns a point |")
    print("|---|---:|---:|---:|---:|---:|")
    rows = [
        ("import", "`python -c \"import numpy, tarnbeck\"`: the start of an interpreter"),
        ("read", "`tarnbeck.read`, whole process (start, import, read)"),
        ("read:read", "`tarnbeck.read` alone, timed inside"),
        ("write", "`tarnbeck.read`, then `tarnbeck.write` of its points, whole process"),
        ("write:write", "`tarnbeck.write` of the points read (DIFDUP, read back), timed inside"),
        ("cli", "`tarnbeck-cli nmr.jdx keep=1 nointegral` (DIFDUP out)"),
        ("cli-xy", "`tarnbeck-cli nmr.jdx keep=1 nointegral X,Y` (real X,Y out)"),
    ]
    cpus = {}
    for key, desc in rows:
        name, _, inner = key.partition(":")
        rs = results[name]
        if inner:
            cpu = [float(x[3][inner + "_cpu"]) for x in rs]
            wall = [float(x[3][inner + "_wall"]) for x in rs]
            rss = "-"
        else:
            cpu, wall = [x[1] for x in rs], [x[0] for x in rs]
            rss = f"{med([x[2] for x in rs]):.1f}"
        cpus[key] = med(cpu)
        perpoint = "-" if name == "import" else f"{med(cpu) / points * 1e9:.0f}"
        print(f"| {desc} | {med(cpu):.3f} | {min(cpu):.3f} | {med(wall):.3f} | {rss} | "
              f"{perpoint} |")
    w = results["write"][0][3]
    print(f"\nThe written file: {int(w['bytes']) / 1e6:.1f} MB "
          f"(the input {mb:.1f} MB), largest error {float(w['largest_error']):.3g}.")
    print("\n| ratio (CPU, medians) | value |")
    print("|---|---:|")
    print(f"| tarnbeck-cli conversion / `tarnbeck.read` alone | {cpus['cli'] / cpus['read:read']:.2f} |")
    print(f"| `tarnbeck.read` whole process / tarnbeck-cli conversion | "
          f"{cpus['read'] / cpus['cli']:.2f} |")
    print(f"| `tarnbeck.write` / `tarnbeck.read` | {cpus['write:write'] / cpus['read:read']:.2f} |")


if __name__ == "__main__":
    main()

"""Runs the benchmarks, each interleaved with its floor, and assembles the one table.

In-process figures come from Google Benchmark (bench/core_bench.cpp) with random
interleaving and repetitions; the engine and network figures from bench/web_bench.cpp;
start-up and memory from whole-process runs of the app and of bench/minimal_board.cpp,
alternated, several each, medians.
"""
import argparse, datetime, fcntl, json, os, platform, shutil, statistics, subprocess, sys, tempfile, time

GOALS = {  # row id: (figure, goal ratio or absolute ms)
    "startup": ("process start → page \"ready\"", 1.0),
    "memory": ("memory after \"ready\" (PSS, all processes)", 1.05),
    "firstframe": ("process start → first frame showing the kept board, against the floor's first frame", 1.05),
    "firstframe_ready": ("process start → first frame showing the kept board, against the floor's \"ready\"", 0.65),
    "roundtrip_p50": ("page → shell → page \"storeGet\" p50", 1.10),
    "roundtrip_p99": ("page → shell → page \"storeGet\" p99", 1.10),
    "burst": ("10 000 \"storeSet\" burst until durable", 2.0),
    "save10mb": ("save of a 10 MB store (5 000 items)", 1.3),
    "blocked": ("main thread blocked by a save, 20 000 cache files", None),
    "themes": ("theme library load, 1 000 packs", 1.3),
    "hotupdate": ("hot update, 2 MB page + config over HTTPS, digests and signature checked", 1.1),
    "bigset1": ("main thread blocked by one 1 MiB \"storeSet\", until on disk", None),
    "bigset8": ("main thread blocked by one 8 MiB \"storeSet\", until on disk", None),
    "bigset64": ("main thread blocked by one 64 MiB \"storeSet\", until on disk", None),
}
# Rows measured against a limit in milliseconds rather than a floor: the longest the main thread
# may be away (a save's share, or two frames at 60 Hz for a message of any size up to the cap).
ABSOLUTE_GOAL_MS = {"blocked": 5.0, "bigset1": 33.0, "bigset8": 33.0, "bigset64": 33.0}


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def machine():
    cpu = "unknown"
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    mem = open("/proc/meminfo").readline().split()[1]
    load = open("/proc/loadavg").read().split()[:3]
    return {
        "nproc": os.cpu_count(),
        "memory": f"{int(mem) // 1024} MiB",
        "cpu": cpu,
        "kernel": platform.release(),
        "date": datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z"),
        "load": " ".join(load),
    }


def core_rows(build, repetitions):
    out = tempfile.mktemp(suffix=".json")
    subprocess.run([f"{build}/brevalon_core_bench", f"--benchmark_repetitions={repetitions}",
                    "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true",
                    f"--benchmark_out={out}", "--benchmark_out_format=json"], check=True, stdout=sys.stderr)
    medians = {}
    for b in json.load(open(out))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"].split("/")[0]] = b["real_time"]  # milliseconds
    os.unlink(out)
    pair = lambda row, ours, floor: {"row": row, "ours": medians[ours], "floor": medians[floor], "unit": "ms"}
    return [pair("burst", "StoreSetBurst_Ours", "StoreSetBurst_Floor"),
            pair("save10mb", "Save10MB_Ours", "Save10MB_Floor"),
            {"row": "blocked", "ours": medians["SaveWithBigCaches_Ours"], "floor": 0.0, "unit": "ms",
             "before": medians["SaveWithBigCaches_WalkOnMainThreadBefore"],
             "fsync": medians["SaveWithBigCaches_WriteFsyncFloor"]},
            pair("themes", "ThemeLibraryLoad_Ours", "ThemeLibraryLoad_Floor")]


def web_rows(build, which="all"):
    result = subprocess.run([f"{build}/brevalon_web_bench", which], check=True, stdout=subprocess.PIPE, text=True)
    rows = [json.loads(line) for line in result.stdout.splitlines() if line.startswith("{")]
    for row in rows:
        if "oursRuns" in row:
            row["spread"] = spread(row.pop("oursRuns"), row.pop("floorRuns"))
    return rows


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                ppid = int(open(f"/proc/{entry}/stat").read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        p = todo.pop()
        found.append(p)
        todo.extend(children.get(p, []))
    return found


def pss_kib(pids):
    total = 0
    for p in pids:
        try:
            for line in open(f"/proc/{p}/smaps_rollup"):
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def run_to_ready(argv, env):
    """Starts argv with stdout on a full one-page pipe, so that the process stops inside its
    write of the ready line; measures its process tree there, then lets it go on."""
    r, w = os.pipe()
    fcntl.fcntl(w, 1031, 4096)  # F_SETPIPE_SZ
    os.write(w, b"\n" * 4096)
    proc = subprocess.Popen(argv, stdout=w, stderr=subprocess.DEVNULL, env=env)
    os.close(w)
    deadline = time.monotonic() + 90
    memory = None
    while time.monotonic() < deadline and proc.poll() is None:
        try:
            if open(f"/proc/{proc.pid}/syscall").read().startswith("1 0x1 "):
                time.sleep(0.3)  # let the web processes finish what the ready message started
                memory = pss_kib(descendants(proc.pid))
                break
        except OSError:
            pass
        time.sleep(0.002)
    # Drain the pipe until the process has gone (its web processes may hold the pipe open a
    # little longer, so the end of the process, not the end of the pipe, ends the reading).
    out = b""
    os.set_blocking(r, False)
    while True:
        try:
            chunk = os.read(r, 65536)
        except BlockingIOError:
            chunk = None
        if chunk:
            out += chunk
            continue
        if chunk == b"" or proc.poll() is not None:
            break
        if time.monotonic() > deadline:
            proc.kill()
        time.sleep(0.01)
    try:
        proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    try:
        out += os.read(r, 65536)
    except BlockingIOError:
        pass
    os.close(r)
    ms = None
    for line in out.decode(errors="replace").splitlines():
        if "ready" in line and "ms" in line:
            ms = float(line.split("ready", 1)[1].split()[0])
    return ms, memory


def startup_rows(build, source, runs):
    app = f"{build}/brevalon"
    helptext = subprocess.run([app, "--help-all"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    if "startup-report" not in helptext:
        log("the app has no --startup-report yet: start-up and memory rows skipped")
        return [{"row": "startup", "missing": "the app has no --startup-report"},
                {"row": "memory", "missing": "the app has no --startup-report"}]
    ours_ms, floor_ms, ours_mem, floor_mem = [], [], [], []
    env = dict(os.environ)
    for i in range(runs + 1):
        order = ["ours", "floor"] if i % 2 == 0 else ["floor", "ours"]
        for side in order:
            profile = tempfile.mkdtemp(prefix=f"brevalon-bench-{side}-")
            if side == "ours":
                ms, mem = run_to_ready([app, "--startup-report", "--profile", profile], env)
            else:
                ms, mem = run_to_ready([f"{build}/brevalon_minimal_board", f"{source}/web", profile], env)
            shutil.rmtree(profile, ignore_errors=True)
            if ms is None or mem is None:
                raise SystemExit(f"{side} never reported ready")
            if i == 0:
                continue  # the first round warms the page cache
            (ours_ms if side == "ours" else floor_ms).append(ms)
            (ours_mem if side == "ours" else floor_mem).append(mem)
    return [{"row": "startup", "ours": statistics.median(ours_ms), "floor": statistics.median(floor_ms),
             "unit": "ms", "samples": runs, "spread": spread(ours_ms, floor_ms)},
            {"row": "memory", "ours": statistics.median(ours_mem) / 1024, "floor": statistics.median(floor_mem) / 1024,
             "unit": "MiB", "samples": runs, "spread": spread([m / 1024 for m in ours_mem], [m / 1024 for m in floor_mem])}]


def run_reports(argv, env):
    """Runs argv to its end and reads the milliseconds of its first window frame and of "ready"."""
    out = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, timeout=90, text=True).stdout
    first = ready = None
    for line in out.splitlines():
        if "first window frame" in line:
            first = float(line.split("frame", 1)[1].split()[0])
        elif "ready" in line and "ms" in line:
            ready = float(line.split("ready", 1)[1].split()[0])
    return first, ready


def kept_board_profile(app, env):
    """A profile whose board has been kept: the app runs until its picture is on disk, then is
    ended as the session would end it (SIGTERM), which also keeps the window's size."""
    profile = tempfile.mkdtemp(prefix="brevalon-bench-kept-")
    picture = os.path.join(profile, "data", "Brevalon", "board-snapshot.png")
    proc = subprocess.Popen([app, "--profile", profile], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + 60
    while not os.path.exists(picture) and time.monotonic() < deadline and proc.poll() is None:
        time.sleep(0.05)
    proc.terminate()
    proc.wait(timeout=30)
    if not os.path.exists(picture):
        raise SystemExit("the app kept no picture of its board")
    return profile


def first_frame_rows(build, source, runs):
    app = f"{build}/brevalon"
    env = dict(os.environ)
    kept = kept_board_profile(app, env)
    ours_first, floor_first, floor_ready = [], [], []
    try:
        for i in range(runs + 1):
            order = ["ours", "floor"] if i % 2 == 0 else ["floor", "ours"]
            for side in order:
                profile = tempfile.mkdtemp(prefix=f"brevalon-bench-{side}-")
                if side == "ours":
                    shutil.copytree(kept, profile, dirs_exist_ok=True)
                    first, ready = run_reports([app, "--first-frame-report", "--startup-report", "--profile", profile], env)
                else:
                    first, ready = run_reports(
                        [f"{build}/brevalon_minimal_board", f"{source}/web", profile, "--first-frame"], env)
                shutil.rmtree(profile, ignore_errors=True)
                if first is None or ready is None:
                    raise SystemExit(f"{side} reported no first frame or no ready")
                if i == 0:
                    continue  # the first round warms the page cache
                if side == "ours":
                    ours_first.append(first)
                else:
                    floor_first.append(first)
                    floor_ready.append(ready)
    finally:
        shutil.rmtree(kept, ignore_errors=True)
    return [{"row": "firstframe", "ours": statistics.median(ours_first), "floor": statistics.median(floor_first),
             "unit": "ms", "samples": runs, "spread": spread(ours_first, floor_first)},
            {"row": "firstframe_ready", "ours": statistics.median(ours_first), "floor": statistics.median(floor_ready),
             "unit": "ms", "samples": runs, "spread": spread(ours_first, floor_ready)}]


def spread(ours, floor):
    """Quartiles and extremes of both sides, and of the per-round ratio (the rounds alternate,
    so each ratio compares two runs made side by side under the same load)."""
    def describe(values, digits):
        q = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
        return (f"min {min(values):.{digits}f}, quartiles {q[0]:.{digits}f}–{q[2]:.{digits}f}, "
                f"max {max(values):.{digits}f}")
    ratios = [o / f for o, f in zip(ours, floor) if f]
    return f"ours {describe(ours, 0)}; floor {describe(floor, 0)}; ratio per round {describe(ratios, 2)}"


def table(rows):
    lines = ["| figure | ours | floor | ratio | goal | met? |", "|---|---|---|---|---|---|"]
    for row in rows:
        figure, goal = GOALS[row["row"]]
        if "missing" in row:
            lines.append(f"| {figure} | — | — | — | ≤ {goal}× | not measured: {row['missing']} |")
            continue
        unit = row["unit"]
        ours, floor = row["ours"], row["floor"]
        if goal is None:
            limit = ABSOLUTE_GOAL_MS[row["row"]]
            met = ours <= limit if "max" not in row else row["max"] <= limit
            shown = f"{ours:.2f} {unit}"
            if "max" in row:
                shown += f" ({row['min']:.2f}–{row['max']:.2f} over {row['samples']} runs)"
            floor_shown = f"{floor:.2f} {unit} (bare handler)" if floor else "0 (nothing)"
            ratio_shown = f"{ours / floor:.2f}×" if floor else "—"
            lines.append(f"| {figure} | {shown} | {floor_shown} | {ratio_shown} | ≤ {limit:g} ms | "
                         f"{'yes' if met else 'NO'} |")
            continue
        ratio = ours / floor if floor else float("inf")
        lines.append(f"| {figure} | {ours:.3f} {unit} | {floor:.3f} {unit} | {ratio:.2f}× | ≤ {goal}× | "
                     f"{'yes' if ratio <= goal else 'NO'} |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--only", default="core,web,startup")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    before = machine()
    rows = []
    parts = args.only.split(",")
    if "startup" in parts:
        log("start-up and memory …")
        rows += startup_rows(args.build, args.source, args.runs)
    if "firstframe" in parts or "startup" in parts:
        log("first frame …")
        rows += first_frame_rows(args.build, args.source, args.runs)
    if "web" in parts:
        log("round trips and hot update …")
        rows += web_rows(args.build)
    elif "hotupdate" in parts:
        log("hot update …")
        rows += web_rows(args.build, "hotupdate")
    if "core" in parts:
        log("stores …")
        rows += core_rows(args.build, args.repetitions)
    order = list(GOALS)
    rows.sort(key=lambda r: order.index(r["row"]))
    after = machine()
    text = table(rows)
    spreads = [f"- {GOALS[r['row']][0]}, {r['samples']} runs each: {r['spread']}" for r in rows if "spread" in r]
    if spreads:
        text += "\n\nSpread of the alternated runs (ms or MiB):\n" + "\n".join(spreads)
    print(text)
    blocked = next((r for r in rows if r["row"] == "blocked" and "before" in r), None)
    m = before
    report = [
        "# Benchmark results (last run of `make bench`)",
        "",
        f"Machine: {m['nproc']} CPUs ({m['cpu']}), {m['memory']} memory, Linux {m['kernel']}; run {m['date']}.",
        f"Load average at start {before['load']}, at end {after['load']}"
        + (" — the machine was loaded (shared with other builds); ratios come from ours and the floor"
           " interleaved in the same run." if float(before["load"].split()[0]) > (m["nproc"] or 1) * 0.5 else "."),
        "",
        text,
        "",
    ]
    if blocked:
        report.append(f"Main thread blocked by a save before the caches walk moved to a worker: "
                      f"{blocked['before']:.2f} ms for the walk alone (measured in the same run). "
                      f"A bare write+fsync of the same store file took {blocked['fsync']:.2f} ms in this run: "
                      f"that much of the blocked time is the disk's.")
        report.append("")
    hot = next((r for r in rows if r["row"] == "hotupdate" and "pageWrite" in r), None)
    if hot:
        report.append(f"Hot update: the durable write (temp file, fsync, rename, fsync of the directory) of the "
                      f"2 MB page alone took {hot['pageWrite']:.2f} ms in this run; curl does not sync.")
        report.append("")
    big = [r for r in rows if r["row"].startswith("bigset") and "toJson" in r]
    if big:
        report.append("One big \"storeSet\" posted as an object, as pages did before, step by step, each step "
                      "timed on the main thread as if it ran there (medians): " + "; ".join(
                          f"{r['row'][6:]} MiB: the engine's delivery of the object to a bare handler "
                          f"{r['objectFloor']:.1f} ms, its JSON text {r['toJson']:.1f} ms, parse {r['parse']:.1f} ms, "
                          f"set {r['set']:.1f} ms, save {r['save']:.1f} ms; posted as text → on disk "
                          f"{r['durable']:.0f} ms" for r in big) +
                      ". The board page now posts \"storeSet\" as JSON text: of these, only a copy of the text "
                      "stays on the main thread.")
        report.append("")
    notes = os.path.join(os.path.dirname(args.out), "NOTES.md")
    if os.path.exists(notes):
        report.append(open(notes).read())
    open(args.out, "w").write("\n".join(report))
    log(f"written to {args.out}")


if __name__ == "__main__":
    main()

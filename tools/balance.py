#!/usr/bin/env python3
"""The balance report: the auto-player plays every template of the rotation in several season bands,
at several skills and seeds, one headless process per level, and the results become a Markdown
report, a JSON-lines file of every run and two plots in the output folder (build/balance/).

    tools/balance                 the full pass (4 seeds)
    tools/balance --seeds 1       the quick pass
    tools/balance.py --self-test  checks the aggregation on small fixtures (no game runs)

tools/balance sets up the machine and builds the game first; this script expects the binary.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROTATION_LENGTH = 29  # templates in one round; level n + 29 r plays template n, r rounds on

# Ads on (the local test network), every tuning value at its default: the revive, skip and payout
# videos really run, as a player with a network connection sees them.
ADS_ON = {"sdkKey": "balance-key-0000", "interstitialUnitId": "inter-balance",
          "rewardedUnitId": "rewarded-balance", "bannerUnitId": "banner-balance"}

# A readable name for each level controller type (the first component of Level_<n>.json).
KIND_NAMES = {
    "RedLightGreenLight": "red light", "GlassBridge": "glass bridge", "TugOfWar": "tug of war",
    "CupsAndBalls": "cups and balls", "CandyCarve": "candy carve", "ColorSort": "colour sort",
    "MarblePlay": "marble play", "Ddakji": "ddakji", "PartyMatch": "party match",
    "RockPaperScissors": "rock, paper, scissors", "TikTakBoom": "tik tak boom",
    "SurvivalPusher": "survival pusher", "BloodyFactory": "bloody factory",
    "RedLightGreenLightCandy": "red light with candy",
}
# Kinds that also sell a video during play besides the revive (marble play's hacker mode, the
# pusher's mallet, the factory's quicker hide and huggy role, the bridge's hint): there a video
# during play is a revive or that pick, and the analytics log does not tell which.
PICK_VIDEO_KINDS = {"MarblePlay", "SurvivalPusher", "BloodyFactory", "GlassBridge"}

MIN_WIN_SHARE = 0.80          # at skill 1, in every band
LENGTH_RANGE = (15.0, 90.0)   # seconds, a kind's average level
FPS = 60
FAILED_SHOWN = 3              # commands listed per kind and skill in the report's failed runs


# ---------------------------------------------------------------------------------------------
# Reading a run

def read_kinds(content_dir):
    """{template number: controller type} from content/StageLevel/Level_<n>.json."""
    kinds = {}
    folder = os.path.join(content_dir, "StageLevel")
    for name in os.listdir(folder):
        m = re.fullmatch(r"Level_(\d+)\.json", name)
        if not m:
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            level = json.load(f)
        components = level.get("components") or [{}]
        kinds[int(m.group(1))] = components[0].get("type", "?")
    return kinds


def kind_name(controller_type):
    return KIND_NAMES.get(controller_type, controller_type)


def read_videos(events):
    """What a run's analytics events tell: {"revives": videos watched during play, "skips": levels
    skipped by video, "payout_videos": payouts taken five-fold, "coins_earned": coins paid}.
    A video counts once it completes (closed early it pays nothing). The starting-skin offer's
    video (its reward logs start_unlock_skin_*) comes before the level and is left out; a video
    after the level's result is its payout or its skip."""
    out = {"revives": 0, "skips": 0, "payout_videos": 0, "coins_earned": 0}
    result_seen = False
    span = None  # the video being shown: {"after": shown after the result, "skin": ...}
    for e in events:
        name = e.get("name", "")
        params = e.get("params") or {}
        if name == "ads_reward_show":
            span = {"after": result_seen, "skin": False}
        elif name.startswith("start_unlock_skin_"):
            if span is not None:
                span["skin"] = True
        elif name in ("level_complete", "level_fail"):
            result_seen = True
        elif name.startswith("skip_"):
            out["skips"] += 1
        elif name == "earn_virtual_currency":
            try:
                out["coins_earned"] += int(params.get("value", 0))
            except (TypeError, ValueError):
                pass
            if params.get("source") == "x5watchads":
                out["payout_videos"] += 1
        elif name == "ads_reward_complete" and span is not None:
            if not span["skin"] and not span["after"]:
                out["revives"] += 1
            span = None
    return out


def read_analytics(path):
    events = []
    for p in (path + ".1", path):  # the rotated older file first, should a run ever fill one
        try:
            with open(p, encoding="utf-8", errors="replace") as f:
                for line in f:
                    try:
                        e = json.loads(line)
                    except ValueError:
                        continue
                    if isinstance(e, dict):
                        events.append(e)
        except FileNotFoundError:
            pass
    return events


def last_json_line(text):
    for line in reversed(text.splitlines()):
        line = line.strip()
        if line.startswith("{"):
            try:
                return json.loads(line)
            except ValueError:
                return None
    return None


# ---------------------------------------------------------------------------------------------
# Running

def run_seed(pass_seed, level):
    """The game's --seed for one run. Every process starts its random source afresh, so one seed
    for every level would give each level the same first draws (the same attentive-or-not choice
    at a skill): each level of a pass gets a seed of its own. The skills share them, so a level
    played attentively at one skill is also played so at every higher one."""
    return pass_seed * 100000 + level


def plan_runs(skills, seeds, rounds, templates=range(1, ROTATION_LENGTH + 1)):
    runs = []
    for skill in skills:
        for seed in seeds:
            for r in rounds:
                for n in templates:
                    level = n + ROTATION_LENGTH * r
                    runs.append({"level": level, "skill": skill, "pass": seed, "seed": run_seed(seed, level)})
    return runs


def run_command(binary, run, data_dir):
    return [binary, "--headless", "--bot", "--level", str(run["level"]), "--levels", "1",
            "--seed", str(run["seed"]), "--bot-skill", fmt_skill(run["skill"]), "--data-dir", data_dir]


def play(binary, run, kinds, timeout):
    data = tempfile.mkdtemp(prefix="recess-balance-")
    cmd = run_command(binary, run, data)
    # The failed run's command as one shell line that replays it: a fresh folder with ads on.
    shown = ('d=$(mktemp -d); echo ' + shlex.quote(json.dumps(ADS_ON, separators=(",", ":"))) + ' > "$d/settings.json"; ' +
             shlex.join(run_command(binary, run, "@DATA_DIR@")).replace("@DATA_DIR@", '"$d"'))
    rec = dict(run)
    try:
        with open(os.path.join(data, "settings.json"), "w", encoding="utf-8") as f:
            json.dump(ADS_ON, f)
        try:
            p = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               errors="replace", timeout=timeout)
            code, out, err = p.returncode, p.stdout, p.stderr
        except OSError as e:  # the binary went missing or is being rebuilt
            code, out, err = "not started", "", str(e)
        except subprocess.TimeoutExpired as e:
            code = "timeout"
            out = e.stdout.decode(errors="replace") if isinstance(e.stdout, bytes) else (e.stdout or "")
            err = e.stderr.decode(errors="replace") if isinstance(e.stderr, bytes) else (e.stderr or "")
        m = re.findall(r"^ran (\d+) frames", err, re.M)
        rec["frames_run"] = int(m[-1]) if m else 0
        line = last_json_line(out)
        if code != 0 or not line or "result" not in line:
            tail = [l for l in err.splitlines() if l.strip() and not l.startswith("haptic:")][-3:]
            if code == "timeout":
                tail.append(f"no result within {timeout:g} s")
            template = (run["level"] - 1) % ROTATION_LENGTH + 1
            rec.update({"template": template, "kind": kinds.get(template, "?"), "result": "error", "exit": code,
                        "command": shown, "message": " | ".join(tail)})
            return rec
        template = int(line.get("template", 0))
        rec.update({"template": template, "game": line.get("game", ""),
                    "kind": kinds.get(template, line.get("game", "")),
                    "season": int(line.get("season", 0)), "result": line["result"],
                    "frames": int(line.get("frames", 0)), "coins": int(line.get("coins", 0))})
        rec["level"] = int(line.get("level", run["level"]))
        rec.update(read_videos(read_analytics(os.path.join(data, "analytics.jsonl"))))
        return rec
    finally:
        shutil.rmtree(data, ignore_errors=True)


class Progress:
    """One line on standard error: runs done of the total, time elapsed, an estimate of what is left."""

    def __init__(self, total, stream=sys.stderr):
        self.total, self.done, self.failed = total, 0, 0
        self.start = time.monotonic()
        self.stream = stream
        self.last = 0.0
        self.lock = threading.Lock()

    def step(self, failed=False):
        with self.lock:
            self.done += 1
            self.failed += failed
            now = time.monotonic()
            if now - self.last >= 0.2 or self.done == self.total:
                self.last = now
                self.draw(now)

    def draw(self, now):
        elapsed = now - self.start
        left = elapsed / self.done * (self.total - self.done) if self.done else 0
        width = 30
        filled = int(width * self.done / max(1, self.total))
        bar = "#" * filled + "-" * (width - filled)
        extra = f"  {self.failed} failed" if self.failed else ""
        self.stream.write(f"\r[{bar}] {self.done}/{self.total}  {clock(elapsed)} elapsed, "
                          f"~{clock(left)} left{extra}   ")
        if self.done == self.total:
            self.stream.write("\n")
        self.stream.flush()


def clock(seconds):
    s = int(round(seconds))
    return f"{s // 3600}:{s // 60 % 60:02d}:{s % 60:02d}" if s >= 3600 else f"{s // 60}:{s % 60:02d}"


# ---------------------------------------------------------------------------------------------
# Aggregation

def parse_bands(text):
    """"0-3,4-7,8-15,16+" -> [(label, low, high or None)]."""
    bands = []
    for part in text.split(","):
        part = part.strip()
        if part.endswith("+"):
            bands.append((part, int(part[:-1]), None))
        else:
            low, _, high = part.partition("-")
            bands.append((part, int(low), int(high or low)))
    return bands


def band_of(season, bands):
    for label, low, high in bands:
        if season >= low and (high is None or season <= high):
            return label
    return None


def fmt_skill(s):
    return f"{s:g}"


def share(wins, n):
    return wins / n if n else None


def pct(x):
    return "–" if x is None else f"{100 * x:.0f} %"


def mean(xs):
    return sum(xs) / len(xs) if xs else None


def aggregate(records, skills, bands, wall_seconds, jobs):
    """Every figure the report shows, from the run records (ok and failed)."""
    ok = [r for r in records if r.get("result") in ("win", "lose")]
    failed = [r for r in records if r.get("result") not in ("win", "lose")]
    order = []  # kinds in the order the rotation first plays them
    for r in sorted(ok, key=lambda r: r["template"]):
        if r["kind"] not in order:
            order.append(r["kind"])

    def cell(rows):
        n = len(rows)
        wins = sum(r["result"] == "win" for r in rows)
        return {"n": n, "wins": wins, "share": share(wins, n)}

    by_skill = {k: {s: cell([r for r in ok if r["kind"] == k and r["skill"] == s]) for s in skills} for k in order}
    top = max(skills) if skills else None
    by_band = {k: {b[0]: cell([r for r in ok if r["kind"] == k and r["skill"] == top and band_of(r["season"], bands) == b[0]])
                   for b in bands} for k in order}
    lengths = {}
    for k in order:
        rows = [r for r in ok if r["kind"] == k]
        lengths[k] = {"all": mean([r["frames"] / FPS for r in rows]),
                      "win": mean([r["frames"] / FPS for r in rows if r["result"] == "win"]),
                      "skill": {s: mean([r["frames"] / FPS for r in rows if r["skill"] == s]) for s in skills}}
    videos = {}
    for k in order:
        rows = [r for r in ok if r["kind"] == k]
        videos[k] = {"runs": len(rows), "revives": sum(r.get("revives", 0) for r in rows),
                     "skips": sum(r.get("skips", 0) for r in rows),
                     "losses": sum(r["result"] == "lose" for r in rows),
                     "payout_videos": sum(r.get("payout_videos", 0) for r in rows)}
    per_skill = {}
    for s in skills:
        rows = [r for r in ok if r["skill"] == s]
        hours = sum(r["frames"] for r in rows) / FPS / 3600
        coins = sum(r.get("coins_earned", 0) for r in rows)
        per_skill[s] = {"runs": len(rows), "wins": sum(r["result"] == "win" for r in rows),
                        "revives": sum(r.get("revives", 0) for r in rows),
                        "skips": sum(r.get("skips", 0) for r in rows),
                        "coins": coins, "hours": hours, "coins_per_hour": coins / hours if hours else None}
    played = sum(r["frames"] for r in ok) / FPS
    simulated = sum(r.get("frames_run", 0) for r in records) / FPS
    hours = played / 3600
    coins = sum(r.get("coins_earned", 0) for r in ok)
    totals = {"runs": len(records), "ok": len(ok), "failed": len(failed), "played_seconds": played,
              "simulated_seconds": simulated, "wall_seconds": wall_seconds, "jobs": jobs,
              "throughput": played / wall_seconds if wall_seconds else None,
              "throughput_simulated": simulated / wall_seconds if wall_seconds else None,
              "coins": coins, "coins_per_hour": coins / hours if hours else None,
              "revives": sum(r.get("revives", 0) for r in ok), "skips": sum(r.get("skips", 0) for r in ok)}
    flags = []
    for k in order:
        for b, c in by_band[k].items():
            if c["n"] and c["share"] < MIN_WIN_SHARE:
                flags.append(f"{kind_name(k)}: {pct(c['share'])} at skill {fmt_skill(top)} in seasons {b} "
                             f"({c['wins']} of {c['n']}), under {pct(MIN_WIN_SHARE)}")
        avg = lengths[k]["all"]
        if avg is not None and not LENGTH_RANGE[0] <= avg <= LENGTH_RANGE[1]:
            flags.append(f"{kind_name(k)}: a level lasts {avg:.1f} s on average, outside "
                         f"{LENGTH_RANGE[0]:.0f}-{LENGTH_RANGE[1]:.0f} s")
        shares = [(s, by_skill[k][s]["share"]) for s in sorted(skills) if by_skill[k][s]["n"]]
        falls = [(a, b) for a, b in zip(shares, shares[1:]) if b[1] < a[1]]
        if len(shares) >= 2 and (falls or shares[-1][1] <= shares[0][1]):
            path = " → ".join(f"{pct(x)} at {fmt_skill(s)}" for s, x in shares)
            flags.append(f"{kind_name(k)}: the win share does not rise with skill ({path})")
    return {"order": order, "by_skill": by_skill, "by_band": by_band, "lengths": lengths, "videos": videos,
            "per_skill": per_skill, "totals": totals, "flags": flags, "failed": failed, "top": top}


# ---------------------------------------------------------------------------------------------
# Writing

def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" if i == 0 else "---:" for i in range(len(header))) + "|"]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def write_report(path, agg, skills, bands, options):
    t = agg["totals"]
    order, top = agg["order"], agg["top"]
    out = ["# Balance report", ""]
    out.append(f"The auto-player over the whole rotation: {t['runs']} runs (skills {', '.join(map(fmt_skill, skills))}; "
               f"passes {options['seeds']} (the run's --seed is 100000 x pass + level); rounds {options['rounds']}, one level per process on a fresh data folder, "
               f"ads on), {t['jobs']} at a time, in {clock(t['wall_seconds'])}.")
    out.append("")
    out.append(f"**Throughput:** {t['throughput']:.0f} s of play per wall second over the whole pass "
               f"({t['played_seconds'] / 3600:.2f} h of play in {t['wall_seconds']:.0f} s, {t['jobs']} processes; "
               f"{t['throughput'] / max(1, t['jobs']):.0f} per process). Counting every frame the processes ran "
               f"(start-up, skin offer, payout screens): {t['throughput_simulated']:.0f} s of game per wall second."
               if t["throughput"] is not None else "**Throughput:** no run finished.")
    out.append("")
    out.append(f"**Coins per hour of play:** {t['coins_per_hour']:.0f} over all skills "
               f"({t['coins']} coins in {t['played_seconds'] / 3600:.2f} h). "
               f"**Revives by video:** {t['revives']}; **skips by video:** {t['skips']}."
               if t["coins_per_hour"] is not None else "")
    out.append("")
    out.append("## Flags")
    out.append("")
    if agg["flags"]:
        out += [f"- {f}" for f in agg["flags"]]
    else:
        out.append("None: every kind wins at least 80 % at the top skill in every band, lasts 15-90 s on "
                   "average and wins more often with more skill.")
    out.append("")
    if agg["failed"]:
        out.append(f"## Failed runs ({len(agg['failed'])})")
        out.append("")
        out.append("Each exited non-zero, timed out or printed no result; the command replays it (a fresh data "
                   "folder with ads on):")
        out.append("")
        where = {}
        for r in agg["failed"]:
            key = f"{kind_name(r.get('kind', '?'))} (skill {fmt_skill(r.get('skill', 0))})"
            where[key] = where.get(key, 0) + 1
        out.append("By kind and skill: " + ", ".join(f"{k} {n}" for k, n in sorted(where.items(), key=lambda kv: -kv[1])) + ".")
        out.append("")
        # A few commands for each kind and skill are enough to replay a fault; the rest are counted.
        shown = {}
        for r in agg["failed"]:
            key = (r.get("kind", "?"), r.get("skill", 0))
            shown[key] = shown.get(key, 0) + 1
            if shown[key] <= FAILED_SHOWN:
                out.append(f"- exit {r.get('exit')}: `{r.get('command')}` — {r.get('message') or 'no message'}")
        hidden = sum(max(0, n - FAILED_SHOWN) for n in shown.values())
        if hidden:
            out.append(f"- and {hidden} more like these (every run is in results.jsonl)")
        out.append("")
    out.append("## Win share per kind and skill")
    out.append("")
    out.append(table(["kind"] + [f"skill {fmt_skill(s)}" for s in skills] + ["runs per skill"],
                     [[kind_name(k)] + [pct(agg["by_skill"][k][s]["share"]) for s in skills] +
                      ["/".join(str(agg["by_skill"][k][s]["n"]) for s in skills)] for k in order]))
    out.append("")
    out.append(f"## Win share per kind and season band, at skill {fmt_skill(top)}")
    out.append("")
    out.append(table(["kind"] + [f"seasons {b[0]}" for b in bands] + ["runs per band"],
                     [[kind_name(k)] + [pct(agg["by_band"][k][b[0]]["share"]) for b in bands] +
                      ["/".join(str(agg["by_band"][k][b[0]]["n"]) for b in bands)] for k in order]))
    out.append("")
    out.append("## Average level length (s, from the start tap to the result)")
    out.append("")
    fmt_s = lambda x: "–" if x is None else f"{x:.1f}"
    out.append(table(["kind", "all runs", "won levels"] + [f"skill {fmt_skill(s)}" for s in skills],
                     [[kind_name(k), fmt_s(agg["lengths"][k]["all"]), fmt_s(agg["lengths"][k]["win"])] +
                      [fmt_s(agg["lengths"][k]["skill"][s]) for s in skills] for k in order]))
    out.append("")
    out.append("## Videos: revives and skips taken")
    out.append("")
    out.append("A revive is a video watched during play; in the kinds marked * a video during play may also be "
               "the pick that kind sells (marble play's hacker mode, the pusher's mallet, the factory's quicker "
               "hide or huggy role, the bridge's hint), which the analytics log does not tell apart. A skip is a "
               "lost level skipped by video.")
    out.append("")
    out.append(table(["kind", "runs", "losses", "revives", "skips", "payouts ×5"],
                     [[kind_name(k) + (" *" if k in PICK_VIDEO_KINDS else ""), v["runs"], v["losses"], v["revives"],
                       v["skips"], v["payout_videos"]] for k, v in agg["videos"].items()]))
    out.append("")
    out.append("## Per skill: coins per hour of play, revives and skips")
    out.append("")
    out.append(table(["skill", "runs", "win share", "revives", "skips", "coins earned", "hours of play", "coins per hour"],
                     [[fmt_skill(s), p["runs"], pct(share(p["wins"], p["runs"])), p["revives"], p["skips"], p["coins"],
                       f"{p['hours']:.2f}", "–" if p["coins_per_hour"] is None else f"{p['coins_per_hour']:.0f}"]
                      for s, p in agg["per_skill"].items()]))
    out.append("")
    out.append("Plots: `win_share.png` (win share by kind and skill), `level_length.png` (level length by kind). "
               "Every run: `results.jsonl`.")
    out.append("")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def write_plots(out_dir, agg, skills):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("balance: matplotlib is missing (apt-get install python3-matplotlib): no plots", file=sys.stderr)
        return False
    order = agg["order"]
    names = [kind_name(k) for k in order]
    xs = range(len(order))

    fig, ax = plt.subplots(figsize=(13, 5.5))
    width = 0.8 / max(1, len(skills))
    for i, s in enumerate(skills):
        vals = [100 * (agg["by_skill"][k][s]["share"] or 0) for k in order]
        ax.bar([x - 0.4 + width * (i + 0.5) for x in xs], vals, width, label=f"skill {fmt_skill(s)}")
    ax.axhline(100 * MIN_WIN_SHARE, color="grey", linestyle="--", linewidth=1)
    ax.set_xticks(list(xs), names, rotation=30, ha="right")
    ax.set_ylabel("levels won (%)")
    ax.set_ylim(0, 118)
    ax.set_yticks(range(0, 101, 20))
    ax.set_title("Win share by kind and skill (every season band)")
    ax.legend(loc="upper center", ncol=len(skills), fontsize="small")
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "win_share.png"), dpi=100)
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(13, 5.5))
    allv = [agg["lengths"][k]["all"] or 0 for k in order]
    winv = [agg["lengths"][k]["win"] or 0 for k in order]
    ax.bar([x - 0.2 for x in xs], allv, 0.4, label="all runs")
    ax.bar([x + 0.2 for x in xs], winv, 0.4, label="won levels")
    for y in LENGTH_RANGE:
        ax.axhline(y, color="grey", linestyle="--", linewidth=1)
    ax.set_xticks(list(xs), names, rotation=30, ha="right")
    ax.set_ylabel("seconds from the start tap to the result")
    ax.set_title("Average level length by kind (every skill)")
    ax.legend(fontsize="small")
    fig.tight_layout()
    fig.savefig(os.path.join(out_dir, "level_length.png"), dpi=100)
    plt.close(fig)
    return True


# ---------------------------------------------------------------------------------------------

def run_pass(args):
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit(f"balance: no game at {binary} (tools/balance builds it)")
    skills = [float(s) for s in args.skills.split(",") if s.strip()]
    seeds = list(range(1, args.seeds + 1))
    rounds = [int(r) for r in args.rounds.split(",") if r.strip()]
    bands = parse_bands(args.bands)
    kinds = read_kinds(os.path.join(ROOT, "content"))
    templates = range(1, ROTATION_LENGTH + 1)
    if args.kinds:
        wanted = {k.strip().lower() for k in args.kinds.split(",") if k.strip()}
        known = {t.lower() for t in kinds.values()} | {kind_name(t).lower() for t in kinds.values()}
        unknown = sorted(wanted - known)
        if unknown:
            sys.exit(f"balance: no kind named {', '.join(unknown)} (kinds: {', '.join(sorted(set(kinds.values())))})")
        templates = [n for n in templates if kinds.get(n, "").lower() in wanted or kind_name(kinds.get(n, "")).lower() in wanted]
    runs = plan_runs(skills, seeds, rounds, templates)
    os.makedirs(args.out, exist_ok=True)
    print(f"balance: {len(runs)} runs ({len(skills)} skills x {len(seeds)} seeds x {len(rounds)} rounds x "
          f"{len(templates)} templates), {args.jobs} at a time", file=sys.stderr)
    # The pass plays one build throughout: a copy of the binary, so a rebuild meanwhile changes nothing.
    own = tempfile.mkdtemp(prefix="recess-balance-bin-")
    try:
        game = shutil.copy2(binary, os.path.join(own, "recess"))
        progress = Progress(len(runs))
        records = []
        start = time.monotonic()
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(play, game, r, kinds, args.timeout) for r in runs]
            try:
                for f in concurrent.futures.as_completed(futures):
                    rec = f.result()
                    if "command" in rec:
                        rec["command"] = rec["command"].replace(game, binary)
                    records.append(rec)
                    progress.step(rec["result"] == "error")
            except KeyboardInterrupt:
                for f in futures:
                    f.cancel()
                raise
        wall = time.monotonic() - start
    finally:
        shutil.rmtree(own, ignore_errors=True)
    records.sort(key=lambda r: (r["skill"], r["pass"], r["level"]))
    with open(os.path.join(args.out, "results.jsonl"), "w", encoding="utf-8") as f:
        for r in records:
            f.write(json.dumps(r) + "\n")
    agg = aggregate(records, skills, bands, wall, args.jobs)
    write_report(os.path.join(args.out, "report.md"), agg, skills, bands,
                 {"seeds": ", ".join(map(str, seeds)), "rounds": ", ".join(map(str, rounds))})
    plotted = write_plots(args.out, agg, skills)
    t = agg["totals"]
    print(f"balance: {t['ok']} runs played, {t['failed']} failed, in {clock(wall)}; "
          f"{t['throughput'] or 0:.0f} s of play per wall second; report in "
          f"{os.path.join(args.out, 'report.md')}" + ("" if plotted else " (no plots)"), file=sys.stderr)
    for flag in agg["flags"]:
        print(f"  flag: {flag}", file=sys.stderr)
    return 1 if t["failed"] else 0


def self_test():
    import unittest

    def rec(kind, skill, result, season=0, frames=1800, template=1, **extra):
        r = {"kind": kind, "skill": skill, "result": result, "season": season, "frames": frames,
             "template": template, "coins_earned": 0, "revives": 0, "skips": 0}
        r.update(extra)
        return r

    class Aggregation(unittest.TestCase):
        def test_videos_are_told_apart_by_where_they_fall(self):
            ev = lambda name, **p: {"service": "analytics", "name": name, "params": p}
            events = [ev("ads_reward_show"), ev("start_unlock_skin_4"), ev("ads_reward_complete"),  # skin offer
                      ev("ads_reward_show"), ev("ads_reward_complete"),                            # revive
                      ev("ads_reward_show"),                                                      # closed early
                      ev("level_fail"),
                      ev("ads_reward_show"), ev("skip_018", playtime=24), ev("ads_reward_complete")]
            self.assertEqual(read_videos(events), {"revives": 1, "skips": 1, "payout_videos": 0, "coins_earned": 0})
            won = [ev("level_complete"), ev("ads_reward_show"),
                   ev("earn_virtual_currency", value=2000, source="x5watchads"), ev("ads_reward_complete")]
            self.assertEqual(read_videos(won), {"revives": 0, "skips": 0, "payout_videos": 1, "coins_earned": 2000})

        def test_bands(self):
            bands = parse_bands("0-3,4-7,8-15,16+")
            for season, want in [(0, "0-3"), (3, "0-3"), (4, "4-7"), (15, "8-15"), (16, "16+"), (40, "16+")]:
                self.assertEqual(band_of(season, bands), want, season)

        def test_flags_and_failures(self):
            bands = parse_bands("0-3,4+")
            records = (
                # Steady: rises with skill, 30 s, wins everything at skill 1.
                [rec("A", 0.5, "win")] + [rec("A", 0.5, "lose")] + [rec("A", 1.0, "win", season=s) for s in (0, 5)] +
                # Falls with skill, 10 s levels, loses one of two at skill 1 in the high band.
                [rec("B", 0.5, "win", frames=600, template=2)] * 2 +
                [rec("B", 1.0, "win", season=5, frames=600, template=2), rec("B", 1.0, "lose", season=6, frames=600, template=2)] +
                [{"level": 3, "skill": 1.0, "seed": 1, "result": "error", "exit": 3, "command": "recess ...", "message": "stuck"}])
            agg = aggregate(records, [0.5, 1.0], bands, wall_seconds=10, jobs=2)
            self.assertEqual(agg["order"], ["A", "B"])
            self.assertEqual(agg["by_skill"]["A"][0.5], {"n": 2, "wins": 1, "share": 0.5})
            self.assertEqual(agg["by_band"]["B"]["4+"], {"n": 2, "wins": 1, "share": 0.5})
            self.assertEqual(agg["by_band"]["B"]["0-3"]["n"], 0)
            flags = "\n".join(agg["flags"])
            self.assertNotIn("A:", flags)
            self.assertIn("B: 50 % at skill 1 in seasons 4+", flags)
            self.assertIn("B: a level lasts 10.0 s", flags)
            self.assertIn("B: the win share does not rise", flags)
            self.assertEqual(agg["totals"]["failed"], 1)
            self.assertAlmostEqual(agg["totals"]["played_seconds"], 4 * 30 + 4 * 10)
            self.assertAlmostEqual(agg["totals"]["throughput"], 16)

        def test_report_lists_failed_runs_with_their_command(self):
            records = [rec("A", 1.0, "win"), {"level": 3, "skill": 1.0, "seed": 1, "result": "error", "exit": 3,
                                              "command": "recess --level 3", "message": "bot: the game is stuck"}]
            agg = aggregate(records, [1.0], parse_bands("0+"), wall_seconds=1, jobs=1)
            with tempfile.TemporaryDirectory() as d:
                path = os.path.join(d, "report.md")
                write_report(path, agg, [1.0], parse_bands("0+"), {"seeds": "1", "rounds": "0"})
                text = open(path, encoding="utf-8").read()
            self.assertIn("## Failed runs (1)", text)
            self.assertIn("`recess --level 3` — bot: the game is stuck", text)

    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Aggregation)
    return 0 if unittest.TextTestRunner(verbosity=1).run(suite).wasSuccessful() else 1


def main():
    ap = argparse.ArgumentParser(prog="tools/balance", description="The auto-player's balance report over the whole rotation.")
    ap.add_argument("--seeds", type=int, default=4, help="seeds 1..N per skill (default 4; 1 is the quick pass)")
    ap.add_argument("--skills", default="0.2,0.5,0.8,1", help="comma-separated bot skills (default 0.2,0.5,0.8,1)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="processes at a time (default: the cores)")
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "balance"), help="output folder (default build/balance)")
    ap.add_argument("--rounds", default="0,1,2,3,4",
                    help="rounds r of the rotation: template n plays as level n + 29 r, about 4 r seasons on "
                         "(default 0,1,2,3,4)")
    ap.add_argument("--kinds", default="", help="only these kinds, by controller type or name "
                    "(comma-separated: --kinds Ddakji,\"tik tak boom\"); default every kind")
    ap.add_argument("--bands", default="0-3,4-7,8-15,16+", help="season bands of the per-band table")
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "bin", "recess"), help="the game (default build/bin/recess)")
    ap.add_argument("--timeout", type=float, default=600, help="wall seconds before a run counts as hung (default 600)")
    ap.add_argument("--self-test", action="store_true", help="check the aggregation on fixtures and exit")
    args = ap.parse_args()
    if args.self_test:
        return self_test()
    if args.seeds < 1 or args.jobs < 1:
        ap.error("--seeds and --jobs must be at least 1")
    return run_pass(args)


if __name__ == "__main__":
    sys.exit(main())

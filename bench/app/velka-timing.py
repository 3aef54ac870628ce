#!/usr/bin/env python3
"""Times the application itself on bench_store's generated network.

    bench/app/velka-timing.py --people 10000 --cores 4,5 --runs 3

Makes a data folder in a private home (the first start makes its database and key, in a keyring of
its own), fills it with `bench_store --into` (20 touches a person, a project per hundred people, an
idea mark per ten, one feed), then starts `velka` on it --runs times, each on the --cores given, and
prints for each start, from the application's timing log (`*.timing.info`, off unless asked for):

- first paint: the window's first paint, from the moment the process was started (the clock starts
  before the process does, not at the application's first log line);
- people count on screen / the list's rows on screen: the first paint after the list's count line
  named the people (not "Loading people…") and after the list first painted its rows;
- first ideas: the first paint after the engine's first ideas were published (a run from nothing
  publishes its follow-ups early, before the introductions and project fits);
- complete ideas: the first paint after the first run's complete ideas were published;
- longest freeze: a pointer move over the window every 100 ms (xdotool), and the longest any took
  to reach the window (the application tells each move it gets), from the start until a second
  after the complete ideas were painted, and from a touch until half a second after its ideas were;
- idle: when the process used no CPU for --quiet seconds; resident (VmRSS) then and the peak
  (VmHWM) so far, from /proc;
- a touch: `velka intent log-touch` for one generated person: from the snapshot it makes to the
  next ideas published and to the paint after them, and from the command to that paint; the
  resident size and peak once idle again;
- place switches and a person's page (with xdotool): Ctrl+2 (Keep Warm), Ctrl+3 (Contacts) and
  Ctrl+4 (Sources) pressed once idle, and a click on a row of the people list: the key (or click) to
  the first paint after the window's title named the new place (or the person's page was shown);
  then each again 0.1 s after a touch's snapshot, as a person switches right after logging a touch.

Velka keeps its data in the home folder of the account it runs as (from the password database,
whatever $HOME says), so the script runs it as an account of its own, `velkatime<people>`, made
the first time (it must be started as root, or with sudo); the filled data folder stays in that
account's home for the next call with the same --people (--fresh makes it again). It runs itself
there inside `dbus-run-session` and `xvfb-run` with an unlocked throw-away keyring; it needs
gnome-keyring, libsecret-tools, xvfb, dbus and (for the switches) xdotool.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LINE = re.compile(r"^\s*(\d+\.\d+)\s+(\d+\.\d+) (\S+): (.*)$")
KEY_SERVICE = ["service", "com.tavemoor.velka.database", "account", "database-key"]
# Sources first: the start place is Contacts or Keep Warm (the last place), never Sources.
SWITCHES = [("ctrl+4", "Sources"), ("ctrl+3", "Contacts"), ("ctrl+2", "Keep Warm")]


def arguments():
    parser = argparse.ArgumentParser(description="Times the application on a generated network.")
    parser.add_argument("--people", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cores", default="", help="taskset's core list, e.g. 4,5 (default: all)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder")
    parser.add_argument("--quiet", type=float, default=6.0, help="seconds without CPU that count as idle")
    parser.add_argument("--limit", type=float, default=600.0, help="seconds a start may take to go idle")
    parser.add_argument("--fresh", action="store_true", help="make the data folder again")
    parser.add_argument("--account", default="", help="the account Velka runs as (default: velkatime<people>)")
    parser.add_argument("--trace", action="store_true", help="say each step of a start as it comes")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    return parser.parse_args()


def need(program):
    if not shutil.which(program):
        sys.exit(f"velka-timing: {program} is not installed")


def reexec_in_session(args):
    for program in ("dbus-run-session", "xvfb-run", "gnome-keyring-daemon", "secret-tool", "runuser",
                    "useradd"):
        need(program)
    if os.geteuid() != 0:
        sys.exit("velka-timing: run it as root (or with sudo): Velka runs as an account of its own")
    # Two people timing at once each need an account of their own: one account runs one Velka.
    account = args.account or f"velkatime{args.people}"
    if subprocess.run(["id", "-u", account], capture_output=True).returncode != 0:
        subprocess.run(["useradd", "--create-home", "--shell", "/bin/sh", account], check=True)
    home = subprocess.run(["sh", "-c", f"getent passwd {account} | cut -d: -f6"], capture_output=True,
                          text=True, check=True).stdout.strip()
    if args.fresh:
        subprocess.run(["runuser", "-u", account, "--", "rm", "-rf", os.path.join(home, ".local"),
                        os.path.join(home, ".config"), os.path.join(home, ".cache")], check=False)
    env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": home, "USER": account, "LANG": "C.UTF-8",
           "XDG_DATA_HOME": os.path.join(home, ".local/share"), "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_RUNTIME_DIR": os.path.join(home, ".run")}
    subprocess.run(["runuser", "-u", account, "--", "mkdir", "-p", "-m", "700", env["XDG_RUNTIME_DIR"]],
                   check=True)
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    inner = [python, os.path.abspath(__file__), "--inner"] + [a for a in sys.argv[1:] if a != "--fresh"]
    command = ["runuser", "-u", account, "--", "env", "-i"] + [f"{k}={v}" for k, v in env.items()] + [
        "dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", "sh", "-c",
        'echo -n throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$@"',
        "sh"] + inner
    return subprocess.call(command, stderr=subprocess.DEVNULL)


class Velka:
    """One start of the application, its timing log read as it comes."""

    def __init__(self, args, extra_env=None):
        env = dict(os.environ)
        env["QT_LOGGING_RULES"] = "*.timing.info=true"
        env["QT_MESSAGE_PATTERN"] = "%{time boot} %{time process} %{category}: %{message}"
        env.update(extra_env or {})
        command = [os.path.join(args.build, "bin", "velka")]
        if args.cores:
            command = ["taskset", "-c", args.cores] + command
        self.lines = []  # (monotonic seconds, seconds since start, category, message)
        self.lock = threading.Lock()
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stderr:
            found = LINE.match(raw.strip())
            if not found and TRACE:
                print(f"  velka: {raw.rstrip()}", flush=True)
            if found:
                with self.lock:
                    self.lines.append((float(found.group(1)), float(found.group(2)), found.group(3),
                                       found.group(4)))

    def first(self, predicate, after=0.0, timeout=600.0):
        """The first line (monotonic time) after `after` that the predicate takes, waiting for it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                for line in self.lines:
                    if line[0] > after and predicate(line):
                        return line
            if self.process.poll() is not None:
                return None
            time.sleep(0.01)
        return None

    def status(self, field):
        try:
            with open(f"/proc/{self.process.pid}/status") as status:
                for line in status:
                    if line.startswith(field + ":"):
                        return int(line.split()[1]) / 1024.0
        except OSError:
            pass
        return float("nan")

    def cpu_ticks(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def wait_idle(self, quiet, limit):
        """Waits until the process used no CPU for `quiet` seconds; when its quiet began."""
        start = time.monotonic()
        if self.process.poll() is not None:
            return None
        last = self.cpu_ticks()
        still_since = time.monotonic()
        while time.monotonic() - start < limit:
            time.sleep(0.25)
            if self.process.poll() is not None:
                return None
            ticks = self.cpu_ticks()
            if ticks != last:
                last = ticks
                still_since = time.monotonic()
            elif time.monotonic() - still_since >= quiet:
                return still_since
        return None

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def painted(line):
    return line[3] == "window painted"


def complete_ideas(line):
    """A run's own ideas; a run from nothing first publishes its follow-ups early ("ideas published
    early, more to come")."""
    return line[3] == "ideas published"


def make_data_folder(args):
    data = os.path.join(os.environ["XDG_DATA_HOME"], "com.tavemoor.velka")
    database = os.path.join(data, "velka.sqlite")
    marker = os.path.join(data, f"generated-{args.people}")
    if os.path.exists(marker):
        return
    if os.path.exists(data) and not os.path.exists(marker):
        shutil.rmtree(data)
    print(f"making a data folder with {args.people} generated people…", flush=True)
    first = Velka(args)
    if not first.first(lambda line: line[3].startswith("snapshot read"), timeout=120):
        first.stop()
        sys.exit("velka-timing: the first start did not read its data")
    first.wait_idle(2.0, 60)
    # The first start owes the welcome: closing it settles it, so the timed starts show the window.
    if shutil.which("xdotool"):
        for window in subprocess.run(["xdotool", "search", "--name", "Welcome to Velka"], capture_output=True,
                                     text=True).stdout.split():
            subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "Escape"], check=False)
        time.sleep(2)
    first.stop()
    key = subprocess.run(["secret-tool", "lookup"] + KEY_SERVICE, capture_output=True, check=True).stdout
    with tempfile.NamedTemporaryFile(dir=os.environ["XDG_RUNTIME_DIR"]) as key_file:
        key_file.write(key)
        key_file.flush()
        subprocess.run([os.path.join(args.build, "bin", "bench_store"), "--into", database, key_file.name,
                        str(args.people)], check=True)
    open(marker, "w").close()


def touch(args, velka, person):
    """Logs a touch through the running application: seconds from its new snapshot to the ideas
    published and to the paint after them, and from the command to that paint."""
    sent = time.monotonic()
    subprocess.run([os.path.join(args.build, "bin", "velka"), "intent", "log-touch", str(person), "--kind",
                    "call", "--note", "Caught up about the podcast launch and hiring", "--yes"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False, timeout=120)
    nan = float("nan")
    snapshot = velka.first(lambda line: line[3] == "snapshot changed", after=sent, timeout=120)
    if not snapshot:
        return nan, nan, nan
    ideas = velka.first(complete_ideas, after=snapshot[0], timeout=300)
    if not ideas:
        return nan, nan, nan
    shown = velka.first(painted, after=ideas[0], timeout=60)
    if not shown:
        return ideas[0] - snapshot[0], nan, nan
    return ideas[0] - snapshot[0], shown[0] - snapshot[0], shown[0] - sent


def switch(velka, key):
    """The key to the first paint after the window's title names the new place; none when the
    place did not change."""
    sent = time.monotonic()
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=False)
    title = velka.first(lambda line: line[3].startswith("window title:"), after=sent, timeout=10)
    if not title:
        return float("nan")
    shown = velka.first(painted, after=title[0], timeout=60)
    return (shown[0] - sent) if shown else float("nan")


def rows_painted(line):
    return line[3].startswith("people rows painted:")


ROWS = re.compile(r"people rows painted: (\d+), first row at (-?\d+),(-?\d+), (\d+) apart")


def open_person(velka, row):
    """A click on a row of the people list (the row-th shown) to the first paint after the person's
    page was shown; none when no row was painted or no page came."""
    with velka.lock:
        placed = [line for line in velka.lines if rows_painted(line)]
    found = ROWS.match(placed[-1][3]) if placed else None
    if not found or int(found.group(1)) <= row:
        return float("nan")
    x, y, apart = int(found.group(2)), int(found.group(3)), int(found.group(4))
    sent = time.monotonic()
    subprocess.run(["xdotool", "mousemove", str(x), str(y + row * apart), "click", "1"], check=False)
    page = velka.first(lambda line: line[3].startswith("person page shown:"), after=sent, timeout=10)
    if not page:
        return float("nan")
    shown = velka.first(painted, after=page[0], timeout=60)
    return (shown[0] - sent) if shown else float("nan")


# The window's title is the place it shows ("Keep Warm", "Contacts", …), "Velka" before it has one.
TITLES = "^(Velka|Keep Warm|Contacts|Sources)$"


def focus_window():
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLES], capture_output=True,
                            text=True).stdout.split()
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=False)
    return bool(window)


def switches(velka):
    if not shutil.which("xdotool"):
        return {}
    focus_window()
    times = {}
    for key, name in SWITCHES:
        times[name] = switch(velka, key)
        time.sleep(1.0)
    # A person's page: the people list shows in Contacts.
    switch(velka, "ctrl+3")
    time.sleep(1.0)
    times["a person"] = open_person(velka, 1)
    return times


def after_touch(args, velka, person, action):
    """The action 0.1 s after a touch's snapshot, as a person switches right after logging a touch;
    then waits for the touch's ideas and for idle."""
    sent = time.monotonic()
    command = subprocess.Popen([os.path.join(args.build, "bin", "velka"), "intent", "log-touch", str(person),
                                "--kind", "call", "--note", "Called about the launch", "--yes"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    snapshot = velka.first(lambda line: line[3] == "snapshot changed", after=sent, timeout=120)
    result = float("nan")
    if snapshot:
        time.sleep(max(0.0, snapshot[0] + 0.1 - time.monotonic()))
        result = action()
    command.wait(120)
    if snapshot:
        velka.first(complete_ideas, after=snapshot[0], timeout=300)
    velka.wait_idle(args.quiet, args.limit)
    return result


class Prober:
    """Moves the pointer over the window every 100 ms, as the freeze probe: each move's answer is
    the application's log line telling that the move reached its window; the longest wait for an
    answer is the longest the window froze."""

    def __init__(self, velka):
        self.velka = velka
        self.sent = []  # (monotonic seconds, x, y)
        self.running = False
        self.thread = None
        self.origin = None

    def start(self):
        if not shutil.which("xdotool"):
            return
        self.running = True
        self.thread = threading.Thread(target=self._probe, daemon=True)
        self.thread.start()

    def _probe(self):
        step = 0
        while self.running:
            if not self.origin:
                self.origin = window_origin()
                if self.origin:
                    # Off the probe's two places first, so the first probe moves the pointer.
                    subprocess.run(["xdotool", "mousemove", str(self.origin[0] + 45), str(self.origin[1] + 45)],
                                   check=False)
            if self.origin:
                x, y = self.origin[0] + 40 + step % 2, self.origin[1] + 40
                subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=False)
                self.sent.append((time.monotonic(), x, y))
                step += 1
            time.sleep(0.1)

    def stop(self):
        self.running = False
        if self.thread:
            self.thread.join()

    def longest_freeze(self, begin, end):
        """The longest wait for a probe sent between the two moments to be answered, in seconds."""
        with self.velka.lock:
            moves = [line for line in self.velka.lines if line[3].startswith("pointer moved:")]
        longest = 0.0
        for at, (sent, x, y) in enumerate(self.sent):
            if not begin <= sent <= end:
                continue
            text = f"pointer moved: {x},{y}"
            answer = next((line[0] for line in moves if line[0] >= sent and line[3] == text), end)
            # Moves that wait are merged into the newest one: the next probe's move answers this one too.
            if at + 1 < len(self.sent):
                later = self.sent[at + 1][0]
                answer = min(answer, next((line[0] for line in moves if line[0] >= later), end))
            longest = max(longest, answer - sent)
        answered = sum(1 for line in moves if begin <= line[0] <= end)
        step(f"{len(self.sent)} probes sent, {answered} moves told")
        return longest


def window_origin():
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLES], capture_output=True,
                            text=True).stdout.split()
    if not window:
        return None
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window[0]], capture_output=True,
                           text=True).stdout
    fields = dict(line.split("=", 1) for line in shell.split() if "=" in line)
    return (int(fields.get("X", 0)), int(fields.get("Y", 0))) if "X" in fields else None


TRACE = False


def step(what):
    if TRACE:
        print(f"  {time.monotonic():.2f} {what}", flush=True)


def one_start(args):
    velka = Velka(args)
    prober = Prober(velka)
    prober.start()
    result = {}
    start = velka.started
    paint = velka.first(painted, timeout=args.limit)
    snapshot = velka.first(lambda line: line[3].startswith("snapshot read"), timeout=args.limit)
    ideas = velka.first(lambda line: line[3].startswith("ideas published"), timeout=args.limit)
    complete = velka.first(complete_ideas, timeout=args.limit)
    result["first paint"] = (paint[0] - start) if paint else float("nan")
    people = velka.first(painted, after=snapshot[0]) if snapshot else None
    result["snapshot on screen"] = (people[0] - start) if people else float("nan")
    count = velka.first(lambda line: line[3].startswith("people count shown:") and "Loading" not in line[3],
                        timeout=5)
    shown = velka.first(painted, after=count[0], timeout=5) if count else None
    result["people count on screen"] = (shown[0] - start) if shown else float("nan")
    rows = velka.first(rows_painted, timeout=5)
    shown = velka.first(painted, after=rows[0], timeout=5) if rows else None
    result["list's rows on screen"] = (shown[0] - start) if shown else float("nan")
    shown = velka.first(painted, after=ideas[0]) if ideas else None
    result["first ideas"] = (shown[0] - start) if shown else float("nan")
    shown = velka.first(painted, after=complete[0]) if complete else None
    result["complete ideas"] = (shown[0] - start) if shown else float("nan")
    step("the start painted")
    # The probe's moves keep the process busy: it stops a second after the first run's ideas.
    time.sleep(1.0)
    prober.stop()
    result["longest freeze, the start"] = prober.longest_freeze(0.0, time.monotonic())
    idle = velka.wait_idle(args.quiet, args.limit)
    result["idle after"] = (idle - start) if idle else float("nan")
    result["resident idle"] = velka.status("VmRSS")
    result["peak"] = velka.status("VmHWM")
    step("idle")
    for name, seconds in switches(velka).items():
        result[f"switch to {name}, idle"] = seconds
    velka.wait_idle(args.quiet, args.limit)
    step("switched")
    person = 9 + args.people // 2
    prober = Prober(velka)
    prober.start()
    touched = time.monotonic()
    result["touch → ideas"], result["touch → ideas painted"], result["command → ideas painted"] = touch(
        args, velka, person)
    time.sleep(0.5)
    prober.stop()
    result["longest freeze, a touch"] = prober.longest_freeze(touched, time.monotonic())
    velka.wait_idle(args.quiet, args.limit)
    step("touched")
    if shutil.which("xdotool"):
        focus_window()
        for at, (key, name) in enumerate(SWITCHES):
            result[f"switch to {name}, after a touch"] = after_touch(
                args, velka, person + 1 + at, lambda key=key: switch(velka, key))
        switch(velka, "ctrl+3")
        time.sleep(1.0)
        result["switch to a person, after a touch"] = after_touch(
            args, velka, person + 1 + len(SWITCHES), lambda: open_person(velka, 2))
    step("switched after touches")
    velka.wait_idle(args.quiet, args.limit)
    result["touch → ideas, again"], _, _ = touch(args, velka, person + 10)
    velka.wait_idle(args.quiet, args.limit)
    result["resident after touches"] = velka.status("VmRSS")
    result["peak after touches"] = velka.status("VmHWM")
    velka.stop()
    return result


def show(name, values):
    values = [v for v in values if v == v]
    if not values:
        print(f"  {name:38s} —")
        return
    memory = "resident" in name or "peak" in name
    timed_in_ms = any(word in name for word in ("switch", "touch", "command", "freeze"))
    unit = "MiB" if memory else ("ms" if timed_in_ms else "s")
    scale = 1000.0 if unit == "ms" else 1.0
    shown = [v * scale for v in values]
    digits = 0 if unit != "s" else 2
    low, mid, high = min(shown), statistics.median(shown), max(shown)
    print(f"  {name:38s} {low:9.{digits}f} {mid:9.{digits}f} {high:9.{digits}f} {unit}")


def inner(args):
    global TRACE
    TRACE = args.trace
    # The session's own noise (portals, the keyring) goes to standard error, which is dropped.
    sys.stderr = sys.stdout
    make_data_folder(args)
    results = []
    for run in range(args.runs):
        load = os.getloadavg()[0]
        result = one_start(args)
        result["load"] = load
        results.append(result)
        print(f"start {run + 1} of {args.runs} done (load average {load:.1f})", flush=True)
    print(f"\n{args.people} generated people (+ the sample people), cores {args.cores or 'all'}, "
          f"load average {min(r['load'] for r in results):.1f}–{max(r['load'] for r in results):.1f}; "
          f"min / median / max of {len(results)} starts")
    for name in results[0]:
        if name != "load":
            show(name, [r.get(name, float("nan")) for r in results])
    return 0


def main():
    args = arguments()
    if not os.path.exists(os.path.join(args.build, "bin", "velka")):
        sys.exit(f"velka-timing: no {args.build}/bin/velka (build the velka and bench_store targets)")
    if args.inner:
        return inner(args)
    return reexec_in_session(args)


if __name__ == "__main__":
    sys.exit(main())

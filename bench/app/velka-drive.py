#!/usr/bin/env python3
"""Drives the application hard on bench_store's generated network, start after start, and tells
whether it ever ended by itself (a crash, an abort, a sanitizer's finding).

    bench/app/velka-drive.py --people 10000 --runs 10 --cores 4,5
    bench/app/velka-drive.py --build build-asan --runs 2      # a sanitizer's tree
    bench/app/velka-drive.py --timing --runs 10               # the timing script's own start

Each start: a touch right away, while the first run works out the ideas, and the place switches
and a person's page right after it; three more touches during the first run, each followed by a
switch and a person's page; once idle, a touch before each switch and before a person's page; two
touches at once with switches while they land. Then a second start that quits (Ctrl+Q) with a
touch on its way, as soon as the early ideas are published. With --timing each start is instead
the timing script's own (velka-timing.py: the freeze probe, the switches idle and after a touch),
and the quitting start follows it.

It uses the timing script's data folder, account handling and session (run it as root), and passes
ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS and TSAN_OPTIONS through to the application, so a
sanitizer's log_path collects its findings. A start that ends before it is stopped, or stops with
any status but 0, counts as a bad end; the run fails when there is one.
"""

import argparse
import importlib.util
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("velka_timing", os.path.join(HERE, "velka-timing.py"))
timing = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(timing)

PASSED = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS")


def arguments():
    parser = argparse.ArgumentParser(description="Drives the application and counts its bad ends.")
    parser.add_argument("--people", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--cores", default="", help="taskset's core list, e.g. 4,5 (default: all)")
    parser.add_argument("--build", default=os.path.join(timing.ROOT, "build"), help="the build folder")
    parser.add_argument("--quiet", type=float, default=4.0, help="seconds without CPU that count as idle")
    parser.add_argument("--limit", type=float, default=900.0, help="seconds a start may take to go idle")
    parser.add_argument("--fresh", action="store_true", help="make the data folder again")
    parser.add_argument("--account", default="", help="the account Velka runs as (default: velkadrive<people>)")
    parser.add_argument("--timing", action="store_true", help="each start as the timing script's")
    parser.add_argument("--trace", action="store_true", help="say each step of a start as it comes")
    parser.add_argument("--inner", action="store_true", help=argparse.SUPPRESS)
    return parser.parse_args()


def reexec_in_session(args):
    """The timing script's session, with the sanitizers' options passed on."""
    if not args.account:
        sys.argv += ["--account", f"velkadrive{args.people}"]
        args.account = f"velkadrive{args.people}"
    passed = [f"{name}={os.environ[name]}" for name in PASSED if name in os.environ]
    plain_call = subprocess.call

    def call(command, *rest, **options):
        command = list(command)
        # The session's inner half is this script, with the sanitizers' options in its clean
        # environment.
        command = [os.path.abspath(__file__) if part.endswith("velka-timing.py") else part for part in command]
        if command[:2] == ["runuser", "-u"] and "-i" in command:
            at = command.index("-i") + 1
            command = command[:at] + passed + command[at:]
        return plain_call(command, *rest, **options)

    subprocess.call = call
    try:
        return timing.reexec_in_session(args)
    finally:
        subprocess.call = plain_call


def say(started, what):
    print(f"  {time.monotonic() - started:7.2f} {what}", flush=True)


def log_touch(args, person, note="Called about the launch"):
    return subprocess.Popen([os.path.join(args.build, "bin", "velka"), "intent", "log-touch", str(person),
                             "--kind", "call", "--note", note, "--yes"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def switches_right_after(args, velka, person, count, started):
    for k in range(count):
        sent = time.monotonic()
        command = log_touch(args, person + k)
        snapshot = velka.first(lambda line: line[3] == "snapshot changed", after=sent, timeout=120)
        if snapshot:
            time.sleep(max(0.0, snapshot[0] + 0.1 - time.monotonic()))
        timing.switch(velka, timing.SWITCHES[k % len(timing.SWITCHES)][0])
        timing.switch(velka, "ctrl+3")
        timing.open_person(velka, 1 + k)
        command.wait(120)
    say(started, f"{count} touches, each with switches right after")


def hard_start(args, run):
    velka = timing.Velka(args)
    started = velka.started
    person = 9 + args.people // 2 + run * 17
    if not velka.first(lambda line: line[3].startswith("snapshot read"), timeout=args.limit):
        say(started, "no snapshot read")
        return velka
    say(started, "snapshot read")
    timing.focus_window()
    sent = time.monotonic()
    command = log_touch(args, person)
    snapshot = velka.first(lambda line: line[3] == "snapshot changed", after=sent, timeout=120)
    say(started, "a touch during the first run" + ("" if snapshot else ": no snapshot came"))
    for key, _ in timing.SWITCHES:
        timing.switch(velka, key)
    command.wait(120)
    timing.switch(velka, "ctrl+3")
    timing.open_person(velka, 1)
    switches_right_after(args, velka, person + 1, 3, started)
    complete = velka.first(timing.complete_ideas, timeout=args.limit)
    say(started, "complete ideas" if complete else "no complete ideas")
    velka.wait_idle(args.quiet, args.limit)
    say(started, "idle")
    for at, (key, _) in enumerate(timing.SWITCHES):
        timing.after_touch(args, velka, person + 10 + at, lambda key=key: timing.switch(velka, key))
    timing.switch(velka, "ctrl+3")
    timing.after_touch(args, velka, person + 20, lambda: timing.open_person(velka, 1))
    first, second = log_touch(args, person + 30), log_touch(args, person + 31)
    for key, _ in timing.SWITCHES:
        timing.switch(velka, key)
    first.wait(120)
    second.wait(120)
    velka.wait_idle(args.quiet, args.limit)
    say(started, "done")
    return velka


def timing_start(args):
    """The timing script's start; the process it ran, and whether it was still running when told
    to stop."""
    made = {}
    plain = timing.Velka

    class Watched(plain):
        def __init__(self, *rest, **options):
            super().__init__(*rest, **options)
            made["velka"] = self

        def stop(self):
            made["ended before"] = self.process.poll() is not None
            super().stop()

    timing.Velka = Watched
    try:
        timing.one_start(args)
    except Exception as error:  # a start that ended midway leaves its steps without lines
        print(f"  the start's steps failed: {error!r}", flush=True)
    finally:
        timing.Velka = plain
    return made.get("velka"), made.get("ended before", True)


def quitting_start(args, run):
    velka = timing.Velka(args)
    started = velka.started
    if velka.first(lambda line: line[3].startswith("ideas published early"), timeout=args.limit):
        say(started, "early ideas; quitting with a touch on its way")
    timing.focus_window()
    command = log_touch(args, 100 + run)
    time.sleep(0.05)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+q"], check=False)
    command.wait(120)
    try:
        velka.process.wait(120)
    except subprocess.TimeoutExpired:
        say(started, "still running two minutes after Ctrl+Q")
    return velka


def ended(velka, label):
    """Stops the start if it still runs; whether it ended badly."""
    status = velka.process.poll()
    by_itself = status is not None
    if not by_itself:
        velka.stop()
        status = velka.process.returncode
    bad = status != 0
    print(f"  {label}: {'ended by itself, ' if by_itself else ''}status {status}"
          f"{'  <- bad end' if bad else ''}", flush=True)
    return bad


def inner(args):
    timing.TRACE = args.trace
    sys.stderr = sys.stdout
    timing.make_data_folder(args)
    bad = 0
    for run in range(args.runs):
        print(f"start {run + 1} of {args.runs} (load average {os.getloadavg()[0]:.1f})", flush=True)
        if args.timing:
            velka, ended_before = timing_start(args)
            if velka is None:
                bad += 1
                continue
            status = velka.process.poll()
            bad_end = ended_before or status != 0
            print(f"  the timing start: {'ended by itself, ' if ended_before else ''}status {status}"
                  f"{'  <- bad end' if bad_end else ''}", flush=True)
            bad += int(bad_end)
        else:
            bad += int(ended(hard_start(args, run), "the hard start"))
        bad += int(ended(quitting_start(args, run), "the start quit during its first run"))
    print(f"{bad} bad ends in {args.runs} runs of two starts", flush=True)
    return 1 if bad else 0


def main():
    args = arguments()
    if not os.path.exists(os.path.join(args.build, "bin", "velka")):
        sys.exit(f"velka-drive: no {args.build}/bin/velka (build the velka and bench_store targets)")
    if args.inner:
        return inner(args)
    return reexec_in_session(args)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""A catalogue download of a body far past the size limit, with the memory it took.

  bounded_download_test.py PROGRAM RUNS [--wine] [--max-mib N] [--gib N]

Runs `PROGRAM lint <address>` RUNS times against the local test server, whose body of N GiB
(2 unless told) is made as it is sent and never stored. Every run must end at the size limit
with status 4 and its message, never by a crash, within a minute, and with a peak resident set
below --max-mib (100 unless told). The peak is the process's own maximum resident set, as the
kernel reports it for a child that has ended (under Wine the loader becomes the program in the
same process), or the highest VmHWM seen while it ran, whichever is larger. Prints each run's
figures. With --wine, a start that Wine's loader failed (status 1 within half a second, no
output) is made again, up to three attempts in all, and each run's line names its attempt.
"""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "tests", "http_test_server.py")
EXAMPLES = os.path.join(HERE, "..", "examples")
EXIT_LOAD_FAILED = 4
MESSAGE = "larger than a catalogue may be"
SECONDS_PER_RUN = 60
# Wine's loader now and then fails to start a process on a busy machine: status 1 within a
# fraction of a second and no output at all, where the program always says why it ends. Under
# Wine such a start is made again, up to this many attempts in all; never natively.
LOADER_FAILED_STATUS = 1
LOADER_FAILED_SECONDS = 0.5
WINE_ATTEMPTS = 3


def parent_of(pid):
    """The parent process id from /proc/PID/stat, whose second field (the name) may hold blanks
    and brackets of its own."""
    with open(f"/proc/{pid}/stat") as file:
        return int(file.read().rsplit(")", 1)[1].split()[1])


def sampled_peak_mib(root, name):
    """The largest VmHWM of `root` and the processes started under it whose command line holds
    `name`: a check on the kernel's figure should Wine ever start the program in a process of its
    own. Only that tree counts: a compiler building the program has its name on its command line
    too, and would pass its own peak off as the program's."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                parents[int(entry)] = parent_of(entry)
            except (OSError, ValueError, IndexError):
                pass
    peak = 0
    for pid in parents:
        ancestor = pid
        while ancestor not in (root, 0, 1) and ancestor in parents:
            ancestor = parents[ancestor]
        if ancestor != root:
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                if name.encode() not in file.read():
                    continue
            with open(f"/proc/{pid}/status") as file:
                for line in file:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
    return peak / 1024


def run_once(command):
    """(status, stderr, stdout, seconds, peak MiB) of one run."""
    start = time.monotonic()
    sampled = 0.0
    with tempfile.TemporaryFile() as err, tempfile.TemporaryFile() as out:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        deadline = start + SECONDS_PER_RUN
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                process.kill()
                pid, status, usage = os.wait4(process.pid, 0)
                break
            sampled = max(sampled, sampled_peak_mib(process.pid, os.path.basename(command[-3])))
            time.sleep(0.02)
        process.returncode = os.waitstatus_to_exitcode(status)
        seconds = time.monotonic() - start
        err.seek(0)
        message = err.read().decode("utf-8", "replace")
        out.seek(0)
        printed = out.read().decode("utf-8", "replace")
    return (process.returncode, message, printed, seconds,
            max(usage.ru_maxrss / 1024, sampled))


def loader_failed(status, message, printed, seconds):
    return (status == LOADER_FAILED_STATUS and seconds < LOADER_FAILED_SECONDS
            and not message and not printed)


def main(arguments):
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, runs = os.path.abspath(arguments[0]), int(arguments[1])
    wine = "--wine" in arguments
    max_mib = float(arguments[arguments.index("--max-mib") + 1]) if "--max-mib" in arguments \
        else 100.0
    gib = int(arguments[arguments.index("--gib") + 1]) if "--gib" in arguments else 2
    with tempfile.TemporaryDirectory() as scratch:
        state = os.path.join(scratch, "server.state")
        subprocess.run([sys.executable, SERVER, "start", state, EXAMPLES], check=True)
        try:
            with open(state) as file:
                port = int(file.read().split()[0])
            address = f"http://127.0.0.1:{port}/stream/{gib << 30}"
            command = (["wine"] if wine else []) + [program, "lint", address]
            failures = 0
            for run in range(1, runs + 1):
                for attempt in range(1, (WINE_ATTEMPTS if wine else 1) + 1):
                    status, message, printed, seconds, peak_mib = run_once(command)
                    if not (wine and loader_failed(status, message, printed, seconds)):
                        break
                    print(f"run {run}, attempt {attempt}: status {status} in {seconds:.2f} s "
                          "with no output: Wine's loader did not start the program")
                good = (status == EXIT_LOAD_FAILED and MESSAGE in message
                        and peak_mib < max_mib and seconds < SECONDS_PER_RUN)
                failures += not good
                print(f"run {run}" + (f" (attempt {attempt})" if wine else "")
                      + f": status {status}, {seconds:.1f} s, peak {peak_mib:.1f} MiB"
                      + ("" if good else f"  FAILED: {message.strip()!r}"))
        finally:
            subprocess.run([sys.executable, SERVER, "stop", state])
    print(f"{runs - failures} of {runs} runs bounded")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Proves that the hosts write holds: kills at random moments and concurrent writers.

  hosts_write_torture.py kill PROGRAM RUNS [--wine]
      RUNS times: `apply` on a 20,000-line hosts file, killed (SIGKILL) after a random delay
      within its usual run time. After each kill the hosts file must be the old or the new
      content, never cut, mixed or missing; every backup kept must be a whole copy; the next
      run must leave no temporary file of ours beside the hosts file.

  hosts_write_torture.py concurrent PROGRAM ROUNDS [--wine]
      ROUNDS times: four writers `apply` four different entries to one hosts file at once.
      Every writer must succeed and every writer's lines must be in the file afterwards.

PROGRAM is the command line (quorvi-hosts, or quorvi-hosts.exe with --wine). Prints the
counts and exits non-zero on any torn, missing or lost result.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(SOURCE_DIR, "examples", "catalogue.ini")
TEMPORARY_PREFIX = ".quorvi-hosts-"

# Four entries of the example catalogue with distinct domain names, each with its own address.
WRITERS = [("1", "127.0.0.2", ["loopback.test", "www.loopback.test"]),
           ("2", "127.0.0.4", ["closed.loopback.test"]),
           ("101", "104.16.0.1", ["store.example.net", "api.store.example.net"]),
           ("302", "198.51.100.20", ["mirror.example.org"])]


def original_hosts():
    lines = ["127.0.0.1 localhost"]
    lines += [f"10.{n // 65536 % 256}.{n // 256 % 256}.{n % 256} host{n}.example.test"
              for n in range(1, 20000)]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


class Program:
    def __init__(self, path, wine):
        self.path = path
        self.wine = wine

    def file_argument(self, path):
        return "Z:" + path.replace("/", "\\") if self.wine else path

    def command(self, *arguments):
        prefix = ["wine", self.path] if self.wine else [self.path]
        return prefix + ["--source", self.file_argument(CATALOGUE), "--lang", "EN"] + list(arguments)

    def start(self, *arguments):
        return subprocess.Popen(self.command(*arguments), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, start_new_session=True)

    def run(self, *arguments):
        return subprocess.run(self.command(*arguments), capture_output=True)


def read(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)


def kill_group(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.communicate()


def stray_files(folder):
    return [name for name in os.listdir(folder) if name.startswith(TEMPORARY_PREFIX)]


def kill_test(program, runs):
    work = tempfile.mkdtemp(prefix="quorvi-kill-")
    hosts = os.path.join(work, "hosts")
    backups = os.path.join(work, "backups")
    files = ["--hosts-file", program.file_argument(hosts),
             "--backup-dir", program.file_argument(backups)]
    old = original_hosts()
    entry, address, _ = WRITERS[2]
    write(hosts, old)
    new = program.run("apply", entry, address, "--dry-run", *files).stdout
    assert new and new != old, "the dry run gives the new content"

    # The usual run time decides the range of kill delays.
    started = time.monotonic()
    finished = program.run("apply", entry, address, *files)
    usual = time.monotonic() - started
    assert finished.returncode == 0, finished.stderr.decode(errors="replace")

    counts = {"old": 0, "new": 0, "other": 0, "missing": 0}
    torn_backups = 0
    for _ in range(runs):
        write(hosts, old)
        process = program.start("apply", entry, address, *files)
        time.sleep(random.uniform(0, usual * 1.2))
        kill_group(process)
        content = read(hosts)
        kind = ("missing" if content is None else "old" if content == old
                else "new" if content == new else "other")
        counts[kind] += 1
        if kind in ("other", "missing"):
            print(f"  {kind}: {0 if content is None else len(content)} bytes", file=sys.stderr)
    # Every backup is a copy of the old content, so a whole one equals it byte for byte.
    for name in os.listdir(backups) if os.path.isdir(backups) else []:
        path = os.path.join(backups, name)
        if os.path.isfile(path) and name.endswith(".bak") and read(path) != old:
            torn_backups += 1
    # A finished run clears what killed runs left behind.
    write(hosts, old)
    last = program.run("apply", entry, address, *files)
    strays = stray_files(work)
    print(f"kills {runs}: old {counts['old']}, new {counts['new']}, other {counts['other']}, "
          f"missing {counts['missing']}; torn backups kept {torn_backups}; "
          f"stray files after the next run {len(strays)} (usual run {usual:.2f} s)")
    shutil.rmtree(work, ignore_errors=True)
    return (counts["other"] == 0 and counts["missing"] == 0 and torn_backups == 0 and not strays
            and last.returncode == 0)


def concurrent_test(program, rounds):
    work = tempfile.mkdtemp(prefix="quorvi-concurrent-")
    hosts = os.path.join(work, "hosts")
    backups = os.path.join(work, "backups")
    files = ["--hosts-file", program.file_argument(hosts),
             "--backup-dir", program.file_argument(backups)]
    lost_rounds = 0
    failed_runs = 0
    for _ in range(rounds):
        write(hosts, original_hosts())
        processes = [program.start("apply", entry, address, *files)
                     for entry, address, _ in WRITERS]
        for process in processes:
            _, error = process.communicate()
            if process.returncode != 0:
                failed_runs += 1
                print("  failed: " + error.decode(errors="replace").strip(), file=sys.stderr)
        content = (read(hosts) or b"").decode("ascii", errors="replace")
        lines = set(content.split("\r\n"))
        expected = {f"{address} {name}" for _, address, names in WRITERS for name in names}
        if not expected <= lines or "127.0.0.1 localhost" not in lines:
            lost_rounds += 1
    print(f"rounds {rounds} of {len(WRITERS)} writers: rounds with a lost update {lost_rounds}, "
          f"failed runs {failed_runs}")
    shutil.rmtree(work, ignore_errors=True)
    return lost_rounds == 0 and failed_runs == 0


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("kill", "concurrent"):
        print(__doc__, file=sys.stderr)
        return 2
    program = Program(os.path.abspath(sys.argv[2]), "--wine" in sys.argv[4:])
    count = int(sys.argv[3])
    test = kill_test if sys.argv[1] == "kill" else concurrent_test
    return 0 if test(program, count) else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Proves that the hosts write holds: kills at random moments, concurrent writers, given files.

  hosts_write_torture.py kill PROGRAM RUNS [--wine] [--in-place]
      RUNS times: `apply` on a 20,000-line hosts file, killed (SIGKILL) after a random delay
      within its usual run time. After each kill the hosts file must be the old or the new
      content, never cut, mixed or missing; every backup kept must be a whole copy, and restore
      must refuse any that is not; the next run must leave no temporary file of ours beside the
      hosts file or in the backup folder. With --in-place the hosts file has a second hard link,
      which makes every write go in place through the journal: a kill may then leave the file
      cut, but only with a journal, and the next run must finish it.

  hosts_write_torture.py concurrent PROGRAM ROUNDS [--wine]
      ROUNDS times: four writers `apply` four different entries to one hosts file while a fifth
      `clean`s another, the writers split between two backup folders. Every writer must succeed
      and every writer's change must be in the file afterwards.

  hosts_write_torture.py files PROGRAM [--wine]
      Files the user gave: a symbolic link as the hosts file (natively also one to a file not
      made yet), a hosts file of mode 0600 owned by another user (natively; the owner as root),
      a hard-linked hosts file, a shared backup folder (natively also one inside a folder others
      can write), a link planted among the backups.

  hosts_write_torture.py mounts PROGRAM
      As root, natively, in a private mount namespace: a hosts file bind-mounted read-only fails
      to be written and leaves no journal, so that a hand edit made once it is writable again
      survives the next run; and a hosts file bind-mounted into a read-only folder, where no lock
      file can be made beside it, still takes concurrent writers with two backup folders one at a
      time.

PROGRAM is the command line (quorvi-hosts, or quorvi-hosts.exe with --wine). Prints the
counts and exits non-zero on any torn, missing, lost or mishandled result.
"""
import os
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import zlib

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(SOURCE_DIR, "examples", "catalogue.ini")
TEMPORARY_PREFIX = ".quorvi-hosts-"
JOURNAL = "hosts.journal"

# Four entries of the example catalogue with distinct domain names, each with its own address.
WRITERS = [("1", "127.0.0.2", ["loopback.test", "www.loopback.test"]),
           ("2", "127.0.0.4", ["closed.loopback.test"]),
           ("101", "104.16.0.1", ["store.example.net", "api.store.example.net"]),
           ("302", "198.51.100.20", ["mirror.example.org"])]
# An entry whose line the original file holds, for a writer that cleans it out.
CLEANED = ("102", "151.101.1.1 update.example.net")


def original_hosts():
    lines = ["127.0.0.1 localhost"]
    lines += [f"10.{n // 65536 % 256}.{n // 256 % 256}.{n % 256} host{n}.example.test"
              for n in range(1, 20000)]
    lines.append(CLEANED[1])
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

    def start_to_be_killed(self, *arguments):
        # No pipes: a Wine server started by a program killed early may outlive it and would
        # keep a pipe open for ever.
        return subprocess.Popen(self.command(*arguments), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)

    def run(self, *arguments):
        return subprocess.run(self.command(*arguments), capture_output=True)

    def files(self, hosts, backups):
        return ["--hosts-file", self.file_argument(hosts),
                "--backup-dir", self.file_argument(backups)]


def read(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


def write(path, data):
    # Through the same file, so that a second hard link keeps seeing it.
    with open(path, "wb") as file:
        file.write(data)


def kill_group(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def stray_files(*folders):
    return [name for folder in folders if os.path.isdir(folder)
            for name in os.listdir(folder) if name.startswith(TEMPORARY_PREFIX)]


def backup_names(backups):
    if not os.path.isdir(backups):
        return []
    return [name for name in os.listdir(backups)
            if name.startswith("hosts-") and name.endswith(".bak")]


def kill_test(program, runs, in_place):
    work = tempfile.mkdtemp(prefix="quorvi-kill-")
    hosts = os.path.join(work, "hosts")
    backups = os.path.join(work, "backups")
    files = program.files(hosts, backups)
    old = original_hosts()
    entry, address, _ = WRITERS[2]
    write(hosts, old)
    if in_place:
        os.link(hosts, os.path.join(work, "hosts.second-name"))

    # The longest of three whole runs decides the range of kill delays, so that kills reach
    # every step of a run on a busy machine too. Their result is the new content (the dry
    # run's output is not: Windows programs print LF as CR LF).
    usual = 0
    for _ in range(3):
        write(hosts, old)
        started = time.monotonic()
        finished = program.run("apply", entry, address, *files)
        usual = max(usual, time.monotonic() - started)
        assert finished.returncode == 0, finished.stderr.decode(errors="replace")
    new = read(hosts)
    assert new and new != old, "the run wrote new content"

    counts = {"old": 0, "new": 0, "finished by the next run": 0, "other": 0, "missing": 0}
    for _ in range(runs):
        write(hosts, old)
        process = program.start_to_be_killed("apply", entry, address, *files)
        time.sleep(random.uniform(0, usual * 1.2))
        kill_group(process)
        content = read(hosts)
        kind = ("missing" if content is None else "old" if content == old
                else "new" if content == new else "other")
        if kind == "other" and os.path.exists(os.path.join(backups, JOURNAL)):
            # Cut in the middle of a journaled rewrite: the next run must finish it first.
            program.run("apply", entry, address, *files)
            if read(hosts) == new:
                kind = "finished by the next run"
        counts[kind] += 1
        if kind in ("other", "missing"):
            print(f"  {kind}: {0 if content is None else len(content)} bytes", file=sys.stderr)
    # Every backup is a copy of the old content (or of the new one, where a run first finished a
    # rewrite a kill had cut), so a whole one equals it byte for byte; no other may be restored.
    torn = [name for name in backup_names(backups)
            if read(os.path.join(backups, name)) not in (old, new)]
    # Restored into the file they were made of: restore takes only that file's backups.
    restorable = 0
    for name in torn:
        restored = program.run("restore", name, *files)
        restorable += restored.returncode == 0
    # A finished run clears what killed runs left behind.
    write(hosts, old)
    last = program.run("apply", entry, address, *files)
    strays = stray_files(work, backups)
    print(f"kills {runs}{' in place' if in_place else ''}: "
          + ", ".join(f"{kind} {count}" for kind, count in counts.items())
          + f"; torn backups kept {len(torn)}, restorable {restorable}; "
          f"stray files after the next run {len(strays)} (usual run {usual:.2f} s)")
    last_wrote_new = last.returncode == 0 and read(hosts) == new
    shutil.rmtree(work, ignore_errors=True)
    return (counts["other"] == 0 and counts["missing"] == 0 and restorable == 0 and not strays
            and last_wrote_new)


def concurrent_test(program, rounds, work=None, hosts=None):
    work = work or tempfile.mkdtemp(prefix="quorvi-concurrent-")
    hosts = hosts or os.path.join(work, "hosts")
    # The lock belongs to the hosts file: runs with different backup folders take turns too.
    folders = [program.files(hosts, os.path.join(work, name)) for name in ("backups", "others")]
    lost_rounds = 0
    failed_runs = 0
    for _ in range(rounds):
        write(hosts, original_hosts())
        processes = [program.start("apply", entry, address, *folders[n % 2])
                     for n, (entry, address, _) in enumerate(WRITERS)]
        processes.append(program.start("clean", CLEANED[0], *folders[1]))
        for process in processes:
            _, error = process.communicate()
            if process.returncode != 0:
                failed_runs += 1
                print(f"  failed (exit status {process.returncode}): "
                      + error.decode(errors="replace").strip(), file=sys.stderr)
        content = (read(hosts) or b"").decode("ascii", errors="replace")
        lines = set(content.split("\r\n"))
        expected = {f"{address} {name}" for _, address, names in WRITERS for name in names}
        if (not expected <= lines or "127.0.0.1 localhost" not in lines
                or CLEANED[1] in lines or "10.0.78.31 host19999.example.test" not in lines):
            lost_rounds += 1
    print(f"rounds {rounds} of {len(WRITERS)} writers and a cleaner with two backup folders: "
          f"rounds with a lost update {lost_rounds}, failed runs {failed_runs}")
    shutil.rmtree(work, ignore_errors=True)
    return lost_rounds == 0 and failed_runs == 0


def files_test(program):
    work = tempfile.mkdtemp(prefix="quorvi-files-")
    failures = []
    cases = [0]

    def check(name, passed, detail=""):
        cases[0] += 1
        if not passed:
            failures.append(name)
            print(f"  failed: {name} {detail}", file=sys.stderr)

    old = b"127.0.0.1 localhost\r\n"
    entry, address, names = WRITERS[1]
    new = old + f"{address} {names[0]}\r\n\r\n".encode()
    backups = os.path.join(work, "backups")

    # A symbolic link stays; the file it names gets the new content.
    real = os.path.join(work, "real-hosts")
    link = os.path.join(work, "hosts-link")
    write(real, old)
    os.symlink(real, link)
    result = program.run("apply", entry, address, *program.files(link, backups))
    check("symbolic link", result.returncode == 0 and os.path.islink(link)
          and read(real) == new, result.stderr.decode(errors="replace"))

    # A link to a file not made yet gets that file, the link staying. Natively only: Wine shows
    # a Unix link that leads nowhere as no file at all.
    if not program.wine:
        missing = os.path.join(work, "missing-hosts")
        dangling = os.path.join(work, "dangling-link")
        os.symlink(missing, dangling)
        result = program.run("apply", entry, address, *program.files(dangling, backups))
        check("link to a missing file", result.returncode == 0 and os.path.islink(dangling)
              and (read(missing) or b"").endswith(f"{address} {names[0]}\r\n\r\n".encode()),
              result.stderr.decode(errors="replace"))

    # The replaced file keeps its mode and, as root, its owner. Natively only: under Wine the
    # Unix mode stands in for the access list, which Wine does not carry over.
    hosts = os.path.join(work, "hosts")
    if not program.wine:
        write(hosts, old)
        os.chmod(hosts, 0o600)
        as_root = os.geteuid() == 0
        if as_root:
            os.chown(hosts, 65534, 65534)
        result = program.run("apply", entry, address, *program.files(hosts, backups))
        status = os.stat(hosts)
        check("mode and owner", result.returncode == 0 and read(hosts) == new
              and stat.S_IMODE(status.st_mode) == 0o600
              and (not as_root or (status.st_uid, status.st_gid) == (65534, 65534)),
              f"{oct(status.st_mode)} {status.st_uid} {result.stderr.decode(errors='replace')}")

    # Every name of a hard-linked file sees the new content.
    write(hosts, old)
    second = os.path.join(work, "hosts.second-name")
    os.link(hosts, second)
    result = program.run("apply", entry, address, *program.files(hosts, backups))
    check("hard link", result.returncode == 0 and read(second) == new
          and os.stat(hosts).st_nlink == 2, result.stderr.decode(errors="replace"))
    os.remove(second)

    # A folder others can write into is refused and left as it was.
    shared = os.path.join(work, "shared")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    write(hosts, old)
    result = program.run("apply", entry, address, *program.files(hosts, shared))
    check("shared backup folder", result.returncode == 1 and read(hosts) == old
          and stat.S_IMODE(os.stat(shared).st_mode) == 0o1777
          and b"not private" in result.stderr, result.stderr.decode(errors="replace"))

    # So is a private folder inside one that others can write into without the sticky bit: they
    # could put their own folder in its place. Natively only: Windows has no such notion.
    if not program.wine:
        open_parent = os.path.join(work, "open")
        inside = os.path.join(open_parent, "backups")
        os.makedirs(inside, mode=0o700)
        os.chmod(open_parent, 0o777)
        write(hosts, old)
        result = program.run("apply", entry, address, *program.files(hosts, inside))
        check("backup folder inside an open folder", result.returncode == 1
              and read(hosts) == old and b"not private" in result.stderr,
              result.stderr.decode(errors="replace"))

    # A link planted among the backups is neither listed nor restored.
    secret = os.path.join(work, "secret")
    write(secret, b"root:x:0:0:root:/root:/bin/sh\n")
    proof = f"{len(read(secret))}-{zlib.crc32(read(secret)):08x}"
    planted = f"hosts-20990101-000000-000-00-{proof}.bak"
    os.symlink(secret, os.path.join(backups, planted))
    listing = program.run("restore", *program.files(hosts, backups))
    restored = program.run("restore", planted, *program.files(hosts, backups))
    check("planted link", listing.returncode == 0 and planted.encode() not in listing.stdout
          and restored.returncode == 1 and read(hosts) == old,
          restored.stderr.decode(errors="replace"))

    print(f"files: {cases[0]} cases, {len(failures)} failed"
          + (f"; failed: {', '.join(failures)}" if failures else ""))
    shutil.rmtree(work, ignore_errors=True)
    return not failures


def mount(*arguments):
    subprocess.run(["mount", *arguments], check=True)


def mounts_test(program):
    if os.geteuid() != 0:
        print("mounts: bind mounts need root", file=sys.stderr)
        return False
    if "QUORVI_MOUNT_NAMESPACE" not in os.environ:
        # Bind mounts made in a namespace of our own vanish with it.
        environment = dict(os.environ, QUORVI_MOUNT_NAMESPACE="1")
        return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable,
                               *sys.argv], env=environment).returncode == 0
    work = tempfile.mkdtemp(prefix="quorvi-mounts-")
    failures = []
    old = b"127.0.0.1 localhost\r\n"
    entry, address, _ = WRITERS[1]

    # Read-only: the run fails untouched and takes its journal with it. Once the file is
    # writable again and edited by hand, the next run must keep the edit.
    hosts = os.path.join(work, "hosts")
    backups = os.path.join(work, "backups")
    write(hosts, old)
    mount("--bind", hosts, hosts)
    mount("-o", "remount,bind,ro", hosts)
    failed = program.run("apply", entry, address, *program.files(hosts, backups))
    journal_left = os.path.exists(os.path.join(backups, JOURNAL))
    subprocess.run(["umount", hosts], check=True)
    by_hand = b"10.0.0.9 by-hand.example"
    write(hosts, old + by_hand + b"\r\n")
    later = program.run("apply", entry, address, *program.files(hosts, backups))
    if not (failed.returncode == 1 and b"cannot be written" in failed.stderr
            and not journal_left and later.returncode == 0 and by_hand in read(hosts)):
        failures.append("read-only hosts file")
        print(f"  failed: read-only hosts file: journal left {journal_left}, now "
              f"{read(hosts)!r}: {failed.stderr.decode(errors='replace')}", file=sys.stderr)

    # A writable file bind-mounted into a read-only folder: no lock file can be made beside it.
    folder = os.path.join(work, "read-only")
    os.mkdir(folder)
    inner = os.path.join(folder, "hosts")
    write(inner, b"")
    source = os.path.join(work, "real-hosts")
    write(source, old)
    mount("--bind", folder, folder)
    mount("-o", "remount,bind,ro", folder)
    mount("--bind", source, inner)
    if not concurrent_test(program, 5, work, inner):
        failures.append("read-only folder")
    subprocess.run(["umount", inner], check=True)
    subprocess.run(["umount", folder], check=True)
    shutil.rmtree(work, ignore_errors=True)
    print(f"mounts: 2 cases, {len(failures)} failed"
          + (f"; failed: {', '.join(failures)}" if failures else ""))
    return not failures


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("kill", "concurrent", "files", "mounts"):
        print(__doc__, file=sys.stderr)
        return 2
    program = Program(os.path.abspath(sys.argv[2]), "--wine" in sys.argv[3:])
    if sys.argv[1] == "files":
        return 0 if files_test(program) else 1
    if sys.argv[1] == "mounts":
        return 0 if mounts_test(program) else 1
    count = int(sys.argv[3])
    if sys.argv[1] == "kill":
        return 0 if kill_test(program, count, "--in-place" in sys.argv[4:]) else 1
    return 0 if concurrent_test(program, count) else 1


if __name__ == "__main__":
    sys.exit(main())

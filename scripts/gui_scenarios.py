#!/usr/bin/env python3
"""The window program's GUI scenarios (run by scripts/gui-test.sh, which prepares the display,
the Wine prefixes and the locales and passes them on).

  gui_scenarios.py --build DIR --native DIR --prefix DIR --scaled-prefix DIR --locales DIR
                   --work DIR [NAME...]

Each scenario starts the real QuorviHostsEditor.exe under Wine against catalogues served by a
local HTTP server in this process, reads and drives it with gui_driver.exe and prints one line:
PASS, or FAIL with the reason. NAME picks the scenarios whose names contain it. Exits 1 when any
scenario failed.
"""
import argparse
import contextlib
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

VERSION = "3.44"

# Control ids of the main window.
ADDRESS_LIST, NOTICE_LIST, ADVERT_PICTURE = 1001, 1002, 1003
COUNTRY_LIST = 1013
# Buttons and the catalogue's [language] keys of their captions.
CHECK_BUTTON, APPLY_BUTTON, CLEAN_BUTTON = 1007, 1008, 1009
BUTTON_TEXTS = {CHECK_BUTTON: "Check", APPLY_BUTTON: "Apply", CLEAN_BUTTON: "Clean",
                1010: "Hosts_Notepad", 1011: "Blog"}
ADDRESS_COLUMN_TEXTS = ["IP", "Location", "Delay"]
NOTICE_COLUMN_TEXTS = ["Hosts_rules_domain"]
# The check's loss, jitter and serves columns have built-in titles after the catalogue's.
CHECK_COLUMN_TITLES = {"EN": ["Loss", "Jitter", "Serves"], "SC": ["丢包", "抖动", "可用"]}
COUNTRY_COUNT = 231
WINDOW_SIZE_96 = (725, 419)
ADDRESS_LIST_SIZE_96 = (431, 298)

ANNOUNCEMENT_TITLE = {"EN": "Announcement", "SC": "公告信息"}
CAPTION = {
    "EN": f"Quorvi Hosts Editor - Checking Mode: TCP - Ver.{VERSION}",
    "SC": f"Quorvi Hosts Editor - 测速模式: TCP - Ver.{VERSION}",
}
FIRST_NOTICES = {
    "EN": ["Right click on any location or", "click the lower left icon to begin!"],
    "SC": ["右击任意位置/点击左下角图标开始!"],
}
MISSING_DATABASE = {
    "EN": "IP library file(quorvi_IP.dat) does not exist\r\n\r\nPlease do not contain any "
    "non-English / non-numeric characters (folder path)",
    "SC": "IP库文件:quorvi_IP.dat 不存在 (若在压缩包内直接运行请解压后再运行!)",
}
LOADING_FAILED = {
    "EN": "Data loading fails, Please Check Internet or DNS / retry",
    "SC": "读取数据失败,请检查本机网络 / DNS是否正常 / 再次重试!",
}
BACKUP_NOTICE = {
    "EN": "Source data load failed, will use backup source ... Please wait for loading!",
    "SC": "源站数据读取失败,将使用备用源...请等候读取!",
}
LOCALES = {"EN": "en_US.UTF-8", "SC": "zh_CN.UTF-8"}

# Adverts: solid pictures the size of the advert control at 96 DPI, in colours no banner uses,
# read at three points of the control.
ADVERT_SIZE = (272, 92)
ADVERT_COLOUR = "E040A0"
OTHER_ADVERT_COLOUR = "30A040"
ADVERT_POINTS = [(20, 20), (136, 46), (250, 70)]
SATURDAY, WEDNESDAY = "2024-06-15", "2024-06-12"
PRIMARY, BACKUP = "/catalogue.ini", "/backup/catalogue.ini"
ADVERT, OTHER_ADVERT = "/advert.bmp", "/advert-other.bmp"


class Failure(Exception):
    pass


def check(what, seen, expected):
    if seen != expected:
        raise Failure(f"{what}: expected {expected!r}, saw {seen!r}")


# --- catalogue texts -------------------------------------------------------------------------


def catalogue_values(text):
    """{(section, key): value} of an INI-like text."""
    values, section = {}, ""
    for line in text.splitlines():
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            values[(section, key)] = value
    return values


def with_values(text, section, values):
    """`text` (CR LF lines) with `values` set in `section`: existing keys replaced, others added
    at the section's start."""
    lines = text.split("\r\n")
    start = lines.index(f"[{section}]") + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("[")), len(lines))
    remaining = dict(values)
    for i in range(start, end):
        key = lines[i].split("=", 1)[0]
        if key in remaining:
            lines[i] = f"{key}={remaining.pop(key)}"
    lines[start:start] = [f"{key}={value}" for key, value in remaining.items()]
    return "\r\n".join(lines)


class Catalogue:
    """A catalogue text and the texts the program should show from it."""

    def __init__(self, text):
        self.text = text
        self.values = catalogue_values(text)

    def interface_text(self, key, language):
        return self.values[("language", f"{key}_{language}")]

    def announcement(self, language):
        announcement = self.values[("Announcement", language)].replace("\\n", "\r\n")
        version = self.interface_text("Current_Version", language)
        return f"{version}: V{VERSION}\r\n\r\n{announcement}"

    def crlf_bytes(self):
        return self.text.encode("utf-8")

    def lf_bytes(self):
        return self.text.replace("\r\n", "\n").encode("utf-8")


# --- the catalogue server --------------------------------------------------------------------


class CatalogueServer:
    """Serves each scenario's files; any other path answers 404. Records the paths asked for.
    A held path is answered only once released (a download that takes its time)."""

    def __init__(self):
        self.routes = {}
        self.asked = []
        self.changed = threading.Condition()
        self.held = set()
        self.released = threading.Event()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                path = self.path.split("?")[0]
                with server.changed:
                    server.asked.append(path)
                    server.changed.notify_all()
                if path in server.held:
                    server.released.wait(60)
                body = server.routes.get(path)
                self.send_response(200 if body is not None else 404)
                self.send_header("Content-Length", str(len(body or b"")))
                self.end_headers()
                self.wfile.write(body or b"")

        self.http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.http.daemon_threads = True
        threading.Thread(target=self.http.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.http.server_address[1]}{path}"

    def serve(self, routes, held=()):
        with self.changed:
            self.routes = dict(routes)
            self.asked = []
            self.held = set(held)
            self.released.clear()

    def release(self):
        self.released.set()

    def wait_asked(self, path, seconds=10):
        with self.changed:
            return self.changed.wait_for(lambda: path in self.asked, timeout=seconds)


# --- the program and the driver --------------------------------------------------------------


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def solid_picture(path, colour):
    width, height = ADVERT_SIZE
    subprocess.run(["convert", "-size", f"{width}x{height}", f"xc:#{colour}", f"BMP3:{path}"],
                   check=True)
    with open(path, "rb") as file:
        return file.read()


class Session:
    """What the scenarios share: the programs, the Wine prefixes, the server, the language and
    DPI of the scenario running, and the default banner's colours once read."""

    def __init__(self, arguments):
        self.native_cli = os.path.join(arguments.native, "cli", "quorvi-hosts")
        self.program_path = os.path.join(arguments.build, "win", "QuorviHostsEditor.exe")
        self.driver_path = os.path.join(arguments.build, "tests", "gui", "gui_driver.exe")
        self.screen_tests_path = os.path.join(arguments.build, "tests", "win",
                                              "win_screen_tests.exe")
        self.prefixes = {96: arguments.prefix, 144: arguments.scaled_prefix}
        self.locales = arguments.locales
        self.work = arguments.work
        self.screenshots = os.path.join(arguments.build, "screenshots")
        os.makedirs(self.screenshots, exist_ok=True)
        self.server = CatalogueServer()
        example = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples",
                               "catalogue.ini")
        with open(example, encoding="utf-8", newline="") as file:
            self.example = Catalogue(file.read())
        self.pictures = {
            ADVERT: solid_picture(os.path.join(self.work, "advert.bmp"), ADVERT_COLOUR),
            OTHER_ADVERT: solid_picture(os.path.join(self.work, "other.bmp"), OTHER_ADVERT_COLOUR),
        }
        self.language, self.dpi = "EN", 96
        self.banner = None

    def environment(self):
        environment = dict(os.environ)
        environment.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                           WINEPREFIX=self.prefixes[self.dpi], LOCPATH=self.locales,
                           LANG=LOCALES[self.language], LC_ALL=LOCALES[self.language])
        return environment

    @contextlib.contextmanager
    def program(self, *arguments, program_path=None):
        """The program runs for the `with` block and is gone afterwards, however it ended."""
        process = subprocess.Popen(
            ["wine", program_path or self.program_path, *arguments], env=self.environment(),
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            yield process
        finally:
            if process.poll() is None:
                process.kill()
            process.wait()

    def end_every_program(self):
        """After a failure: nothing of it may be left for the next scenario to find."""
        subprocess.run(["wineserver", "-k"], env=self.environment(), check=False)
        subprocess.run(["wineserver", "-w"], env=self.environment(), check=False)

    def drive(self, *arguments, within_ms=None):
        command = ["wine", self.driver_path]
        if within_ms is not None:
            command += ["--within", str(within_ms)]
        command += [str(argument) for argument in arguments]
        # Standard error goes to a file: a program the driver starts inherits it, and a pipe
        # would stay open for as long as that program runs.
        with tempfile.TemporaryFile() as errors:
            result = subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=errors, timeout=60)
            errors.seek(0)
            reason = errors.read().decode("utf-8", "replace").strip().splitlines()
        if result.returncode != 0:
            raise Failure(reason[-1] if reason else
                          f"gui_driver {' '.join(command[2:])}: status {result.returncode}")
        return result.stdout.decode("utf-8")

    def drive_fails(self, *arguments, within_ms):
        """True when the driver's condition did not come within `within_ms`."""
        try:
            self.drive(*arguments, within_ms=within_ms)
        except Failure:
            return True
        return False

    def box(self):
        title, _, text = self.drive("box").partition("\n")
        return title, text.removesuffix("\n")

    def lines(self, *arguments):
        return self.drive(*arguments).splitlines()

    def size(self, *control):
        return tuple(int(number) for number in self.drive("size", *control).split())

    def close(self):
        check("exit code after closing", self.drive("close").strip(), "0")

    def screenshot(self, name):
        path = os.path.join(self.screenshots, name)
        width, height = (round(side * self.dpi / 96) for side in (1024, 768))
        subprocess.run(["import", "-display", os.environ["DISPLAY"], "-window", "root", "-crop",
                        f"{width}x{height}+0+0", path], check=True)

    def sources(self):
        return ["--source", self.server.url(PRIMARY), "--backup-source", self.server.url(BACKUP)]

    def encipher(self, address):
        return subprocess.run([self.native_cli, "encipher", address], check=True,
                              capture_output=True, text=True).stdout.strip()


# --- scenarios -------------------------------------------------------------------------------


def check_interface_texts(session, catalogue):
    language = session.language
    for control, key in BUTTON_TEXTS.items():
        check(f"caption of button {key}", session.drive("text", control).removesuffix("\n"),
              catalogue.interface_text(key, language))
    for control, keys, built_in in ((ADDRESS_LIST, ADDRESS_COLUMN_TEXTS, CHECK_COLUMN_TITLES[language]),
                                    (NOTICE_LIST, NOTICE_COLUMN_TEXTS, [])):
        check(f"column titles of list {control}", session.lines("columns", control),
              [catalogue.interface_text(key, language) for key in keys] + built_in)


def check_started_window(session):
    """After the announcement: the caption, the first notices and the country list."""
    session.drive("wait-caption", CAPTION[session.language])
    # The advert block comes between the caption and the notices.
    check("notice rows", session.lines("wait-rows", NOTICE_LIST), FIRST_NOTICES[session.language])
    countries = session.lines("rows", COUNTRY_LIST)
    check("country rows", len(countries), COUNTRY_COUNT)
    check("first country row", countries[0], "Afghanistan\t阿富汗")


def check_scaled(what, seen, size_at_96, dpi):
    """`seen` is `size_at_96` scaled to `dpi`, give or take a pixel of rounding."""
    wanted = tuple(side * dpi / 96 for side in size_at_96)
    if any(abs(s - w) > 1 for s, w in zip(seen, wanted)):
        raise Failure(f"{what} at {dpi} DPI: expected about {wanted}, saw {seen}")


def start_up(session):
    catalogue = session.example
    session.server.serve({PRIMARY: catalogue.crlf_bytes()})
    with session.program(*session.sources()):
        check("announcement box", session.box(),
              (ANNOUNCEMENT_TITLE[session.language], catalogue.announcement(session.language)))
        check_interface_texts(session, catalogue)
        session.drive("press-ok")
        check_started_window(session)
        check_scaled("window size", session.size(), WINDOW_SIZE_96, session.dpi)
        check_scaled("address list size", session.size(ADDRESS_LIST), ADDRESS_LIST_SIZE_96,
                     session.dpi)
        session.screenshot(f"start-up-{session.language}-{session.dpi}dpi.png")
        session.close()


def missing_database(session):
    # A copy of the program in a folder of its own, where no location database lies beside it.
    folder = os.path.join(session.work, "without-database")
    os.makedirs(folder, exist_ok=True)
    copy = shutil.copy(session.program_path, folder)
    session.server.serve({PRIMARY: session.example.crlf_bytes()})
    with session.program(*session.sources(), program_path=copy):
        check("box", session.box(), ("Failed", MISSING_DATABASE[session.language]))
        check("exit code", session.drive("press-ok", "--exit").strip(), "0")
    check("paths asked for before the database check", session.server.asked, [])


def no_end_marker(session):
    text = session.example.text.replace("#end_quorvi\r\n", "")
    session.server.serve({PRIMARY: text.encode("utf-8"), BACKUP: session.example.crlf_bytes()})
    with session.program(*session.sources()):
        check("box", session.box(), ("Failed", LOADING_FAILED[session.language]))
        check("exit code", session.drive("press-ok", "--exit").strip(), "0")
    if BACKUP in session.server.asked:
        raise Failure("the backup was asked for, though the primary answered")


def address_columns_fit(session):
    """Forty of the widest dotted quads after a check: the five columns fit beside the vertical
    scroll bar, with no horizontal one."""
    addresses = ",".join(f"255.255.255.{200 + n}" for n in range(40))
    catalogue = Catalogue(with_values(session.example.text, "Loopback", {
        "ID": "1,2,5", "5": f"Wide rows|宽行|{addresses}|wide.test|Wide.|宽。|9"}))
    session.server.serve({PRIMARY: catalogue.crlf_bytes()})
    caption = {"EN": "Quorvi Hosts Editor - Loopback - Wide rows - Checking Mode: TCP",
               "SC": "Quorvi Hosts Editor - Loopback - 宽行 - 测速模式: TCP"}
    with session.program(*session.sources()):
        session.drive("press-ok")
        session.drive("wait-rows", NOTICE_LIST)
        session.drive("show", "5", caption[session.language])
        session.drive("check", CHECK_BUTTON)
        check("scroll bars of the address list", session.lines("scroll-bars", ADDRESS_LIST),
              ["vertical"])
        session.screenshot(f"address-columns-{session.language}-{session.dpi}dpi.png")
        session.close()


def buttons_before_an_entry(session):
    """Check, Apply and Clean with no entry chosen: each asks for one and nothing is written."""
    hosts = os.path.join(session.work, "hosts")
    backups = os.path.join(session.work, "hosts-backups")
    original = b"127.0.0.1 localhost\r\n"
    with open(hosts, "wb") as file:
        file.write(original)
    session.server.serve({PRIMARY: session.example.crlf_bytes()})
    with session.program(*session.sources(), "--hosts-file", windows_path(hosts),
                         "--backup-dir", windows_path(backups)):
        session.drive("press-ok")
        session.drive("wait-rows", NOTICE_LIST)
        for button in (CHECK_BUTTON, APPLY_BUTTON, CLEAN_BUTTON):
            session.drive("click", button)
            check(f"box after button {BUTTON_TEXTS[button]}", session.box(),
                  ("Failure", session.example.interface_text("NoSelectHosts", session.language)))
            session.drive("press-ok")
        session.close()
    with open(hosts, "rb") as file:
        check("hosts file", file.read(), original)
    if os.path.exists(backups):
        raise Failure("a backup folder was made, though nothing was to be written")


def backup_catalogue(session):
    """The example with texts of its own, so that what the window shows can only come from it."""
    text, values = session.example.text, session.example.values
    for key in BUTTON_TEXTS.values():
        text = with_values(text, "language", {
            f"{key}_EN": values[("language", f"{key}_EN")] + " (backup)",
            f"{key}_SC": values[("language", f"{key}_SC")] + "(备用)"})
    text = with_values(text, "Announcement", {
        "EN": "Served by the backup source.\\nIts lines end in LF.",
        "SC": "来自备用源。\\n行尾为LF。"})
    return Catalogue(text)


def backup_with_lf(session):
    backup = backup_catalogue(session)
    session.server.serve({BACKUP: backup.lf_bytes()})
    with session.program(*session.sources()):
        check("first box", session.box(), ("Backup online", BACKUP_NOTICE[session.language]))
        session.drive("press-ok")
        check("announcement box", session.box(),
              (ANNOUNCEMENT_TITLE[session.language], backup.announcement(session.language)))
        check_interface_texts(session, backup)
        session.drive("press-ok")
        check_started_window(session)
        session.close()


def advert_catalogue(session, base, show, size, pictures):
    """`base` with its [quorvi_ad] section set; `pictures` maps img / img_git to a served path."""
    values = {"show": show, "size": str(size)}
    for key, path in pictures.items():
        values[key] = session.encipher(session.server.url(path))
        values[key.replace("img", "url")] = session.encipher(session.server.url("/advert-link"))
    return Catalogue(with_values(base.text, "quorvi_ad", values))


def advert_colours(session):
    return [session.drive("pixel", ADVERT_PICTURE, x, y).strip() for x, y in ADVERT_POINTS]


@contextlib.contextmanager
def advert_program(session, catalogue, today, via_backup=False):
    """Serves `catalogue` (as the LF-only backup with `via_backup`) and both pictures, and runs
    the program on `today` for the `with` block, its boxes dismissed and its start-up done."""
    routes = {ADVERT: session.pictures[ADVERT], OTHER_ADVERT: session.pictures[OTHER_ADVERT]}
    if via_backup:
        routes[BACKUP] = catalogue.lf_bytes()
    else:
        routes[PRIMARY] = catalogue.crlf_bytes()
    session.server.serve(routes)
    with session.program(*session.sources(), "--today", today):
        for _ in range(2 if via_backup else 1):
            session.drive("press-ok")
        # The advert block comes before the first notices: once they are there, the advert
        # control shows what it is going to show.
        session.drive("wait-rows", NOTICE_LIST)
        yield
        session.close()


def advert_colours(session):
    return [session.drive("pixel", ADVERT_PICTURE, x, y).strip() for x, y in ADVERT_POINTS]


def default_banner(session):
    """The default banner's colours at ADVERT_POINTS, read once from a start with show=null."""
    if session.banner is None:
        with advert_program(session, session.example, SATURDAY):
            session.banner = advert_colours(session)
    return session.banner


def expect_advert_picture(session, catalogue, today, via_backup=False):
    with advert_program(session, catalogue, today, via_backup):
        check("advert colours", advert_colours(session), [ADVERT_COLOUR] * len(ADVERT_POINTS))


def expect_default_banner(session, catalogue, today, picture_fetched):
    banner = default_banner(session)
    with advert_program(session, catalogue, today):
        if picture_fetched and ADVERT not in session.server.asked:
            raise Failure("the advert picture was never asked for")
        check("advert colours (the default banner's)", advert_colours(session), banner)


def advert_none(session):
    """show=null: the built-in banner, neither advert picture."""
    colours = default_banner(session)
    if {ADVERT_COLOUR, OTHER_ADVERT_COLOUR} & set(colours):
        raise Failure(f"an advert picture shows without an advert: {colours}")


def advert_weekend_saturday(session):
    catalogue = advert_catalogue(session, session.example, "weekend",
                                 len(session.pictures[ADVERT]), {"img": ADVERT})
    expect_advert_picture(session, catalogue, SATURDAY)


def advert_weekend_wednesday(session):
    catalogue = advert_catalogue(session, session.example, "weekend",
                                 len(session.pictures[ADVERT]), {"img": ADVERT})
    expect_default_banner(session, catalogue, WEDNESDAY, picture_fetched=False)


def advert_wrong_size(session):
    catalogue = advert_catalogue(session, session.example, "everyday",
                                 len(session.pictures[ADVERT]) + 1, {"img": ADVERT})
    expect_default_banner(session, catalogue, WEDNESDAY, picture_fetched=True)


def advert_from_backup(session):
    # Both pictures have one length: only the key the backup is read by decides which shows.
    catalogue = advert_catalogue(session, backup_catalogue(session), "everyday",
                                 len(session.pictures[ADVERT]),
                                 {"img": OTHER_ADVERT, "img_git": ADVERT})
    expect_advert_picture(session, catalogue, WEDNESDAY, via_backup=True)


def window_tests_on_screen(session):
    """The window code's own tests against real windows (tests/win/on_screen), which need the
    display CTest has not got."""
    with tempfile.TemporaryFile() as output:
        result = subprocess.run(["wine", session.screen_tests_path], env=session.environment(),
                                stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT,
                                timeout=300)
        output.seek(0)
        lines = output.read().decode("utf-8", "replace").splitlines()
    summary = [line for line in lines if line.startswith(("[  PASSED  ]", "[  FAILED  ]"))]
    if result.returncode != 0:
        raise Failure("; ".join(summary or lines[-5:]) or f"status {result.returncode}")
    return "; ".join(summary)


def start_up_time(session):
    """Process start to the announcement box against the local server, five runs, beside five
    runs of the command line's `menu` on the same catalogue; medians."""
    session.server.serve({PRIMARY: session.example.crlf_bytes()})
    window_ms = []
    for _ in range(5):
        window_ms.append(int(session.drive("launch", windows_path(session.program_path),
                                           *session.sources())))
        session.drive("press-ok")
        session.close()
    menu_ms = []
    for _ in range(5):
        start = time.perf_counter()
        subprocess.run([session.native_cli, "--source", session.server.url(PRIMARY), "menu"],
                       check=True, stdout=subprocess.DEVNULL)
        menu_ms.append((time.perf_counter() - start) * 1000)
    return (f"window program to its announcement box: median {statistics.median(window_ms):.0f}"
            f" ms (runs {', '.join(f'{ms:.0f}' for ms in window_ms)}); command line `menu`: "
            f"median {statistics.median(menu_ms):.1f} ms "
            f"(runs {', '.join(f'{ms:.1f}' for ms in menu_ms)})")


# name, scenario, language, DPI
SCENARIOS = [
    ("start-up EN", start_up, "EN", 96),
    ("start-up SC", start_up, "SC", 96),
    ("start-up EN at 144 DPI", start_up, "EN", 144),
    ("address columns fit EN", address_columns_fit, "EN", 96),
    ("address columns fit SC at 144 DPI", address_columns_fit, "SC", 144),
    ("missing location database EN", missing_database, "EN", 96),
    ("missing location database SC", missing_database, "SC", 96),
    ("catalogue without its end marker EN", no_end_marker, "EN", 96),
    ("catalogue without its end marker SC", no_end_marker, "SC", 96),
    ("primary fails, LF-only backup EN", backup_with_lf, "EN", 96),
    ("primary fails, LF-only backup SC", backup_with_lf, "SC", 96),
    ("buttons before an entry is chosen EN", buttons_before_an_entry, "EN", 96),
    ("buttons before an entry is chosen SC", buttons_before_an_entry, "SC", 96),
    ("advert show=null: default banner", advert_none, "EN", 96),
    ("advert weekend on a Saturday: the picture", advert_weekend_saturday, "EN", 96),
    ("advert weekend on a Wednesday: default banner", advert_weekend_wednesday, "EN", 96),
    ("advert everyday, wrong size: default banner", advert_wrong_size, "EN", 96),
    ("advert from the backup: img_git's picture", advert_from_backup, "EN", 96),
    ("window tests on screen", window_tests_on_screen, "EN", 96),
    ("start-up time", start_up_time, "EN", 96),
]


def main(scenarios=SCENARIOS, description=__doc__):
    parser = argparse.ArgumentParser(description=description.splitlines()[0])
    for option in ("--build", "--native", "--prefix", "--scaled-prefix", "--locales", "--work"):
        parser.add_argument(option, required=True)
    parser.add_argument("names", nargs="*")
    arguments = parser.parse_args()
    session = Session(arguments)
    counts = {"PASS": 0, "FAIL": 0}
    began = time.monotonic()
    for name, scenario, language, dpi in scenarios:
        if arguments.names and not any(part in name for part in arguments.names):
            continue
        session.language, session.dpi = language, dpi
        started = time.monotonic()
        try:
            figures = scenario(session)
            outcome, detail = "PASS", figures or ""
        except (Failure, subprocess.SubprocessError) as failure:
            outcome, detail = "FAIL", str(failure)
            session.server.release()
            session.end_every_program()
        counts[outcome] += 1
        print(f"{outcome} {name} ({time.monotonic() - started:.1f} s)"
              f"{': ' + detail if detail else ''}", flush=True)
    print(f"GUI scenarios: {counts['PASS']} passed, {counts['FAIL']} failed in "
          f"{time.monotonic() - began:.0f} s; screenshots in {session.screenshots}")
    return 1 if counts["FAIL"] else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The window's behaviour around its work and its size (run by scripts/gui-test.sh with the same
arguments as gui_scenarios.py, whose session, server and driver it uses).

  window_behaviour.py --build DIR --native DIR --prefix DIR --scaled-prefix DIR --locales DIR
                      --work DIR [NAME...]

A click while the catalogue downloads runs nothing; closing the window in the middle of a check
of a thousand silent rows ends the program with status 0, twenty times, none hanging (the close
time itself, 1.5 s at most, is scripts/benchmark.sh's figure); the window
grows and is maximized with the lists taking the room and the buttons staying put; tips of two and
of twelve lines can be read in full. One line per scenario, PASS or FAIL with the reason.
"""
import os
import socket
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import gui_scenarios as base  # noqa: E402
from gui_scenarios import (ADDRESS_LIST, ANNOUNCEMENT_TITLE, CHECK_BUTTON,  # noqa: E402
                           NOTICE_LIST, PRIMARY, Catalogue, Failure, check, with_values)

ADVERT_PICTURE, TIPS_BOX, TIPS_LINE, START_ICON = 1003, 1004, 1005, 1006
BUTTONS = [1007, 1008, 1009, 1010, 1011]
SC_MAXIMIZE = 0xF030
# Only a hang takes this long: a close takes about a second under Wine, more on a busy machine,
# and scripts/benchmark.sh holds its median and maximum against 1.5 s.
CLOSE_BOUND_MS = 5000
# How long the driver waits for the program's end: well past the bound, so that a slow close is
# reported with the figures of every run rather than as an end that never came.
CLOSE_WAIT_MS = 30000
CLOSES = 20
CHECKED_ROWS = 1000


def entry_catalogue(session, name, addresses, tips, port=80):
    """The example with entry 5 in its Loopback group."""
    return Catalogue(with_values(session.example.text, "Loopback", {
        "ID": "1,2,5",
        "5": f"{name}|{name}|{','.join(addresses)}|one.test,two.test|{tips}|{tips}|{port}"}))


def entry_caption(session, name):
    mode = "Checking Mode" if session.language == "EN" else "测速模式"
    return f"Quorvi Hosts Editor - Loopback - {name} - {mode}: TCP"


def start_with_entry(session, catalogue, name):
    """Inside a running program: the announcement pressed away and entry 5 shown."""
    session.drive("press-ok")
    session.drive("wait-rows", NOTICE_LIST)
    session.drive("show", "5", entry_caption(session, name), within_ms=60000)


def place(session, control):
    return tuple(int(number) for number in session.drive("place", control).split())


def width(box):
    return box[2] - box[0]


def height(box):
    return box[3] - box[1]


# --- no input during background work -----------------------------------------------------------


def click_during_download(session):
    """Check clicked while the catalogue is still downloading: the window refuses input, no box
    comes and nothing runs; the start-up goes on as usual once the catalogue is there."""
    session.server.serve({PRIMARY: session.example.crlf_bytes()}, held=[PRIMARY])
    try:
        with session.program(*session.sources()):
            if not session.server.wait_asked(PRIMARY):
                raise Failure("the catalogue was never asked for")
            check("window takes input during the download", session.drive("enabled").strip(),
                  "no")
            session.drive("click", CHECK_BUTTON)
            session.server.release()
            check("first box", session.box()[0], ANNOUNCEMENT_TITLE[session.language])
            session.drive("press-ok")
            base.check_started_window(session)
            if not session.drive_fails("box", within_ms=1500):
                raise Failure(f"a box came after the start-up: {session.box()}")
            check("address rows", session.lines("rows", ADDRESS_LIST), [])
            session.close()
    finally:
        session.server.release()


# --- a clean close -------------------------------------------------------------------------------


class SilentPort:
    """A listening port on every local address whose backlog is full: the kernel drops each
    further connection request unanswered, as a host that filters the port would, so every
    sample of a check waits out its limit."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("0.0.0.0", 0))
        self.listener.listen(0)
        self.port = self.listener.getsockname()[1]
        self.fillers = []
        for _ in range(16):
            filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            filler.settimeout(0.3)
            self.fillers.append(filler)
            try:
                filler.connect(("127.0.0.1", self.port))
            except OSError:
                return  # unanswered: the backlog is full
        raise Failure("the silent port kept answering")

    def close(self):
        for connection in self.fillers + [self.listener]:
            connection.close()


def close_mid_check(session, closing="timed-close", runs=CLOSES):
    """`runs` times: a check of a thousand silent rows started, the window closed from outside
    while it runs (`closing`: a close, or the end of the user's session). Each ends the program
    with status 0 within CLOSE_BOUND_MS."""
    silent = SilentPort()
    try:
        addresses = [f"127.{1 + n // 250}.{n % 250}.1" for n in range(CHECKED_ROWS)]
        name = "Silent rows"
        catalogue = entry_catalogue(session, name, addresses, "Silent.", silent.port)
        session.server.serve({PRIMARY: catalogue.crlf_bytes()})
        took = []
        for _ in range(runs):
            with session.program(*session.sources()):
                start_with_entry(session, catalogue, name)
                session.drive("click", CHECK_BUTTON)
                wait_for_progress(session)
                status, milliseconds = session.drive(closing, within_ms=CLOSE_WAIT_MS).split()
                check(f"exit code after {closing} during the check", status, "0")
                took.append(int(milliseconds))
    finally:
        silent.close()
    figures = (f"{closing} during a {CHECKED_ROWS}-row check: median "
               f"{statistics.median(took):.0f} ms, max {max(took)} ms "
               f"(runs {', '.join(map(str, took))})")
    if max(took) > CLOSE_BOUND_MS:
        raise Failure(f"over {CLOSE_BOUND_MS} ms: {figures}")
    return figures


def wait_for_progress(session, seconds=20):
    """Until the tips line counts the check's rows: the check runs."""
    deadline = time.monotonic() + seconds
    seen = ""
    while time.monotonic() < deadline:
        seen = session.drive("text", TIPS_LINE).strip()
        if seen.endswith(f"/{CHECKED_ROWS}"):
            return
    raise Failure(f"the check's progress never showed; the tips line says {seen!r}")


# --- a window that grows -------------------------------------------------------------------------

GROWN = (240, 160)  # at 96 DPI


def expect_moved(what, before, after, dx, dy):
    moved = (before[0] + dx, before[1] + dy, before[2] + dx, before[3] + dy)
    if any(abs(a - m) > 1 for a, m in zip(after, moved)):
        raise Failure(f"{what}: expected {moved}, saw {after}")


def expect_grown(what, before, after, widths, heights):
    """Left, top, right and bottom edges moved by the given amounts, give or take a pixel."""
    wanted = (before[0] + widths[0], before[1] + heights[0], before[2] + widths[1],
              before[3] + heights[1])
    if any(abs(a - w) > 1 for a, w in zip(after, wanted)):
        raise Failure(f"{what}: expected {wanted}, saw {after}")


def places(session):
    controls = [ADDRESS_LIST, NOTICE_LIST, ADVERT_PICTURE, TIPS_BOX, TIPS_LINE, START_ICON]
    return {control: place(session, control) for control in controls + BUTTONS}


def expect_layout_for(session, before, after, dx, dy):
    """The lists share the extra width and take most of the extra height, the tips the rest;
    the picture keeps its size below the notice list, the tips span the width, the start icon
    and the buttons keep their size at the bottom left."""
    half = dx // 2
    lists_dy = dy * 80 // 100
    expect_grown("address list", before[ADDRESS_LIST], after[ADDRESS_LIST], (0, half),
                 (0, lists_dy))
    expect_grown("notice list", before[NOTICE_LIST], after[NOTICE_LIST], (half, dx),
                 (0, lists_dy))
    expect_moved("advert picture", before[ADVERT_PICTURE], after[ADVERT_PICTURE], dx, lists_dy)
    expect_grown("tips box", before[TIPS_BOX], after[TIPS_BOX], (0, dx), (lists_dy, dy))
    # The tips line shows whole lines only, centred in its room: it lies inside the grown box
    # and, given a line's height or more, is taller than before.
    line, box = after[TIPS_LINE], after[TIPS_BOX]
    if not (box[0] < line[0] and line[2] < box[2] and box[1] < line[1] and line[3] < box[3]):
        raise Failure(f"tips line {line} is not inside the tips box {box}")
    line_height = before[TIPS_LINE][3] - before[TIPS_LINE][1]
    if dy - lists_dy >= line_height and line[3] - line[1] <= line_height:
        raise Failure(f"tips line {line} did not grow with the window (before {before[TIPS_LINE]})")
    for control in [START_ICON] + BUTTONS:
        expect_moved(f"control {control}", before[control], after[control], 0, dy)


def column_widths(session, control):
    return [int(line) for line in session.lines("column-widths", control)]


def resize_and_maximize(session):
    name = "Roomy"
    addresses = [f"127.0.{n // 200}.{1 + n % 200}" for n in range(200)]
    catalogue = entry_catalogue(session, name, addresses, "Room for more rows.")
    session.server.serve({PRIMARY: catalogue.crlf_bytes()})
    scale = session.dpi / 96
    with session.program(*session.sources()):
        start_with_entry(session, catalogue, name)
        smallest = session.size()
        before = places(session)
        columns_before = column_widths(session, ADDRESS_LIST)

        # Smaller than the smallest size: the window refuses.
        session.drive("resize", smallest[0] - 100, smallest[1] - 100)
        check("size after asking for less", session.size(), smallest)

        dx, dy = (round(side * scale) for side in GROWN)
        session.drive("resize", smallest[0] + dx, smallest[1] + dy)
        check("size after growing", session.size(), (smallest[0] + dx, smallest[1] + dy))
        expect_layout_for(session, before, places(session), dx, dy)
        columns = column_widths(session, ADDRESS_LIST)
        if sum(columns) <= sum(columns_before) or any(
                now < then for now, then in zip(columns, columns_before)):
            raise Failure(f"address columns did not follow the list: {columns_before} -> {columns}")

        session.drive("syscommand", SC_MAXIMIZE)
        deadline = time.monotonic() + 10
        while session.size()[0] <= smallest[0] + dx and time.monotonic() < deadline:
            pass
        maximized = places(session)
        dx = width(maximized[TIPS_BOX]) - width(before[TIPS_BOX])
        dy = maximized[START_ICON][1] - before[START_ICON][1]
        if dx <= round(GROWN[0] * scale) or dy <= round(GROWN[1] * scale):
            raise Failure(f"the maximized window is no larger: {dx} x {dy} more")
        expect_layout_for(session, before, maximized, dx, dy)
        session.screenshot(f"maximized-{session.language}-{session.dpi}dpi.png")
        session.close()


# --- tips that can be read -----------------------------------------------------------------------


def tips_readable(session, lines):
    name = f"Tips of {lines}"
    tips = [f"Line {n} of the tips: what the entry is for and how to use it." for n in
            range(1, lines + 1)]
    catalogue = entry_catalogue(session, name, ["127.0.0.1", "127.0.0.2"], "\\n".join(tips))
    session.server.serve({PRIMARY: catalogue.crlf_bytes()})
    with session.program(*session.sources()):
        start_with_entry(session, catalogue, name)
        check("tips text", session.drive("text", TIPS_LINE).removesuffix("\n"), "\r\n".join(tips))
        check("tips lines", session.drive("scroll-lines", TIPS_LINE).strip(), f"{lines} shown")
        # A check shows its progress there, then puts the tips back, whole however long.
        session.drive("check", CHECK_BUTTON)
        check("tips text after a check", session.drive("text", TIPS_LINE).removesuffix("\n"),
              "\r\n".join(tips))
        session.screenshot(f"tips-{lines}-lines-{session.language}-{session.dpi}dpi.png")
        session.close()


# name, scenario, language, DPI
SCENARIOS = [
    ("click during the catalogue download EN", click_during_download, "EN", 96),
    ("close in the middle of a check", close_mid_check, "EN", 96),
    ("session end in the middle of a check",
     lambda session: close_mid_check(session, "end-session", 3), "EN", 96),
    ("resize and maximize EN", resize_and_maximize, "EN", 96),
    ("resize and maximize SC at 144 DPI", resize_and_maximize, "SC", 144),
    ("two-line tips EN", lambda session: tips_readable(session, 2), "EN", 96),
    ("twelve-line tips EN", lambda session: tips_readable(session, 12), "EN", 96),
    ("twelve-line tips SC at 144 DPI", lambda session: tips_readable(session, 12), "SC", 144),
]

if __name__ == "__main__":
    sys.exit(base.main(SCENARIOS, __doc__))

#!/usr/bin/env python3
"""Local HTTP server for the download tests (standard library only).

  http_test_server.py start STATE_FILE EXAMPLES_DIR   starts the server in the background and
                                                       returns once it listens
  http_test_server.py stop STATE_FILE                  stops it

STATE_FILE receives one line: "<port> <closed port> <pid>". The closed port was bound and let
go again, so connecting to it is refused.
"""
import gzip
import http.server
import os
import random
import signal
import socket
import subprocess
import sys
import threading
import time
import zlib

UTF8_TEXT = "中文数据 😀 𝄞 end".encode("utf-8")
NUMBERED_LINES = "".join(f"line {n}\r\n" for n in range(1, 5001)).encode("ascii")
RANDOM_BYTES = random.Random(7).randbytes(40000)  # incompressible: the gzip body spans many steps
MEBIBYTE = 1 << 20
DRIP_BYTES = 100
STREAM_BLOCK = bytes(range(256)) * 256


def repeated_letter(size):
    return b"A" * size


def repeated_letter_gzip(size):
    """A gzip body that decodes to `size` letters, compressed a mebibyte at a time: the biggest
    ones (a few hundred MiB decoded from some hundred KB) are never held decoded."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, 16 + zlib.MAX_WBITS)
    block = repeated_letter(min(size, MEBIBYTE))
    parts = []
    for start in range(0, size, MEBIBYTE):
        parts.append(compressor.compress(block[: min(MEBIBYTE, size - start)]))
    parts.append(compressor.flush())
    return b"".join(parts)


SIZED_BODIES = {"/letters/": repeated_letter, "/letters-gzip/": repeated_letter_gzip}
sized_body_cache = {}
sized_body_lock = threading.Lock()


def sized_body(path):
    """The body of /letters/N or /letters-gzip/N (N letters "A", plain or gzip-encoded), made
    once per size; None for any other path."""
    for prefix, make in SIZED_BODIES.items():
        if path.startswith(prefix) and path[len(prefix):].isdigit():
            size = int(path[len(prefix):])
            with sized_body_lock:
                if (prefix, size) not in sized_body_cache:
                    sized_body_cache[(prefix, size)] = make(size)
                return sized_body_cache[(prefix, size)]
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    examples_dir = "."

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", encoding=None):
        self.send_response(status)
        if encoding is not None:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def catalogue(self):
        with open(os.path.join(self.examples_dir, "catalogue.ini"), "rb") as file:
            return file.read()

    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/ok":
            self.answer(200, b"hello")
        elif path == "/not-found":
            self.answer(404, b"not found body")
        elif path == "/server-error":
            self.answer(500, b"error body")
        elif path == "/empty":
            self.answer(200)
        elif path == "/utf8":
            self.answer(200, UTF8_TEXT)
        elif path == "/zero-byte":
            self.answer(200, b"before\0after")
        elif path == "/lines-gzip":
            self.answer(200, gzip.compress(NUMBERED_LINES), "gzip")
        elif path == "/lines-gzip-cut":
            whole = gzip.compress(NUMBERED_LINES)
            self.answer(200, whole[: len(whole) // 2], "gzip")
        elif path == "/lines-x-gzip":
            self.answer(200, gzip.compress(NUMBERED_LINES), "x-gzip")
        elif path == "/lines-gzip-upper-case":
            self.answer(200, gzip.compress(NUMBERED_LINES), "GZIP")
        elif path == "/lines-deflate":
            # gzip bytes under a "deflate" label: decoding them by mistake would show.
            self.answer(200, gzip.compress(NUMBERED_LINES), "deflate")
        elif path == "/random":
            self.answer(200, RANDOM_BYTES)
        elif path == "/random-gzip":
            self.answer(200, gzip.compress(RANDOM_BYTES), "gzip")
        elif path == "/headers":
            # The request head exactly as received, so tests can check order and values.
            lines = "".join(f"{name}: {value}\n" for name, value in self.headers.raw_items())
            self.answer(200, lines.encode("latin-1"))
        elif path == "/catalogue":
            self.answer(200, self.catalogue())
        elif path == "/catalogue-lf":
            self.answer(200, self.catalogue().replace(b"\r\n", b"\n"))
        elif path == "/catalogue-gzip":
            self.answer(200, gzip.compress(self.catalogue()), "gzip")
        elif path.startswith("/letters"):
            body = sized_body(path)
            if body is None:
                self.answer(404)
            else:
                self.answer(200, body, "gzip" if path.startswith("/letters-gzip/") else None)
        elif path == "/drip":
            # A byte a second: every wait ends in time, only a limit on the whole transfer helps.
            self.send_response(200)
            self.send_header("Content-Length", str(DRIP_BYTES))
            self.end_headers()
            self.drip(b"d" * DRIP_BYTES)
        elif path == "/drip-head":
            # The same in the head: the answer never gets as far as its body.
            self.wfile.write(b"HTTP/1.1 200 OK\r\n")
            self.drip(b"X-Drip: " + b"d" * DRIP_BYTES)
        elif path.startswith("/stream/") and path[len("/stream/"):].isdigit():
            self.stream(int(path[len("/stream/"):]))
        elif path == "/silent":
            # Accepts and never answers; the client's receive time-out has to end the wait.
            time.sleep(120)
        elif path == "/stalls-mid-body":
            # Half the promised body, then nothing: the receive time-out applies to every wait.
            self.send_response(200)
            self.send_header("Content-Length", "10")
            self.end_headers()
            self.wfile.write(b"hello")
            self.wfile.flush()
            time.sleep(120)
        else:
            self.answer(404)


    def drip(self, data):
        try:
            for byte in data:
                self.wfile.write(bytes([byte]))
                self.wfile.flush()
                time.sleep(1)
        except OSError:
            pass  # the client gave up, as it should

    def stream(self, size):
        """A body of `size` bytes made as it goes, never held: tests send gibibytes."""
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        try:
            for start in range(0, size, len(STREAM_BLOCK)):
                self.wfile.write(STREAM_BLOCK[: min(len(STREAM_BLOCK), size - start)])
        except OSError:
            pass  # the client stopped reading at its limit


def closed_port():
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def serve(state_file, examples_dir):
    Handler.examples_dir = examples_dir
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    temporary = state_file + ".new"
    with open(temporary, "w") as file:
        file.write(f"{server.server_address[1]} {closed_port()} {os.getpid()}\n")
    os.replace(temporary, state_file)
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    server.serve_forever()


def start(state_file, examples_dir):
    if os.path.exists(state_file):
        stop(state_file)
    subprocess.Popen(
        [sys.executable, __file__, "serve", state_file, examples_dir],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if os.path.exists(state_file):
            return 0
        time.sleep(0.05)
    print("the test server did not start", file=sys.stderr)
    return 1


def stop(state_file):
    try:
        with open(state_file) as file:
            pid = int(file.read().split()[2])
        os.remove(state_file)
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError, IndexError):
        pass
    return 0


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "start" and len(sys.argv) == 4:
        sys.exit(start(sys.argv[2], sys.argv[3]))
    if command == "serve" and len(sys.argv) == 4:
        serve(sys.argv[2], sys.argv[3])
        sys.exit(0)
    if command == "stop" and len(sys.argv) == 3:
        sys.exit(stop(sys.argv[2]))
    print(__doc__, file=sys.stderr)
    sys.exit(2)

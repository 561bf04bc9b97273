#!/usr/bin/env python3
"""Serves the example catalogue where the window program looks for it by default:
http://127.0.0.1:8754/catalogue.ini and, the same text, http://127.0.0.1:8754/backup/catalogue.ini.

  demo-catalogue-server.py run     serves in the foreground until Ctrl-C
  demo-catalogue-server.py start   serves in the background; returns once it answers
  demo-catalogue-server.py stop    stops the server `start` started

Options: --catalogue FILE (default: examples/catalogue.ini), --port N (default: 8754),
--state DIR (where start leaves the server's process id and its log of requests; default:
build/). The catalogue is read at each request, so edits show at the program's next start.
"""
import argparse
import http.server
import os
import signal
import socket
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PATHS = ("/catalogue.ini", "/backup/catalogue.ini")


def run(catalogue, port):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            sys.stderr.write(f"{self.address_string()} {format % args}\n")

        def do_GET(self):
            body = b""
            if self.path.split("?")[0] in PATHS:
                with open(catalogue, "rb") as file:
                    body = file.read()
            self.send_response(200 if body else 404)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    except OSError as error:
        print(f"cannot serve on 127.0.0.1:{port}: {error.strerror} (is a demo server already "
              f"running? demo-catalogue-server.py stop)", file=sys.stderr)
        return 1
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"serving {catalogue} at http://127.0.0.1:{port}{PATHS[0]} and {PATHS[1]}",
          file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def state_files(arguments):
    os.makedirs(arguments.state, exist_ok=True)
    base = os.path.join(arguments.state, "demo-catalogue-server")
    return base + ".pid", base + ".log"


def start(arguments):
    pid_file, log_file = state_files(arguments)
    if answers(arguments.port):
        print(f"something already answers on 127.0.0.1:{arguments.port} (a demo server started "
              f"before? demo-catalogue-server.py stop)", file=sys.stderr)
        return 1
    with open(log_file, "wb") as log:
        server = subprocess.Popen(
            [sys.executable, __file__, "--catalogue", arguments.catalogue, "--port",
             str(arguments.port), "run"],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    deadline = time.monotonic() + 10
    while server.poll() is None and not answers(arguments.port):
        if time.monotonic() > deadline:
            server.kill()
            print("the demo catalogue server did not answer within 10 s", file=sys.stderr)
            return 1
        time.sleep(0.05)
    if server.poll() is not None:
        with open(log_file) as log:
            sys.stderr.write(log.read())
        return 1
    with open(pid_file, "w") as file:
        file.write(f"{server.pid}\n")
    print(f"demo catalogue server at http://127.0.0.1:{arguments.port}{PATHS[0]} "
          f"(process {server.pid}, requests logged in {log_file})")
    return 0


def stop(arguments):
    pid_file, _ = state_files(arguments)
    try:
        with open(pid_file) as file:
            pid = int(file.read())
        os.remove(pid_file)
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        print("no demo catalogue server of ours is running", file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=("run", "start", "stop"))
    parser.add_argument("--catalogue", default=os.path.join(ROOT, "examples", "catalogue.ini"))
    parser.add_argument("--port", type=int, default=8754)
    parser.add_argument("--state", default=os.path.join(ROOT, "build"))
    arguments = parser.parse_args()
    arguments.catalogue = os.path.abspath(arguments.catalogue)
    if arguments.command == "run":
        return run(arguments.catalogue, arguments.port)
    return start(arguments) if arguments.command == "start" else stop(arguments)


if __name__ == "__main__":
    sys.exit(main())

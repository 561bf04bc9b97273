#!/usr/bin/env python3
"""The identity lab's servers: one listener per ADDRESS:PORT=KIND, each answering the way an
address of the field does, until killed. Writes READY_FILE once every listener is bound.

  identity_lab_servers.py CERTIFICATE_DIR READY_FILE ADDRESS:PORT=KIND...

Kinds (the certificates come from scripts/identity-lab.sh):
  all          TLS with a certificate for every name of the lab's entry
  other        TLS with a trusted certificate for another name
  self-signed  TLS with a self-signed certificate for every name
  expired      TLS with a trusted certificate for every name, valid 2020 only
  partial      TLS with its certificate picked by SNI: one for some of the names, the other
               name's certificate for the rest
  not-tls      writes a line that is not TLS, then closes
  silent       accepts and never writes
  http         answers an HTTP request with a status line
  not-http     answers an HTTP request with a line that is not HTTP
"""
import socket
import ssl
import sys
import threading

# Long enough for any client's bound; short enough that nothing lingers after a run.
HOLD_SECONDS = 10


def tls_context(directory, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(f"{directory}/{name}.pem", f"{directory}/leaf.key")
    return context


def serve_tls(connection, context):
    connection.settimeout(HOLD_SECONDS)
    try:
        with context.wrap_socket(connection, server_side=True) as tls:
            # The client ends the conversation after the handshake; wait for it.
            tls.recv(1)
    except (OSError, ssl.SSLError):
        pass


def serve_not_tls(connection):
    try:
        connection.sendall(b"220 lab.test ready\r\n")
        connection.settimeout(1)
        connection.recv(4096)
    except OSError:
        pass


def serve_silent(connection):
    connection.settimeout(HOLD_SECONDS)
    try:
        while connection.recv(4096):
            pass
    except OSError:
        pass


def serve_http(connection, status_line):
    connection.settimeout(HOLD_SECONDS)
    try:
        request = b""
        while b"\r\n\r\n" not in request:
            chunk = connection.recv(4096)
            if not chunk:
                return
            request += chunk
        connection.sendall(status_line + b"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    except OSError:
        pass


def handler(kind, directory):
    if kind in ("all", "other", "self-signed", "expired"):
        context = tls_context(directory, kind)
        return lambda connection: serve_tls(connection, context)
    if kind == "partial":
        context = tls_context(directory, "some")
        other = tls_context(directory, "other")

        def pick(tls, server_name, _):
            if server_name not in ("lab.test", "www.lab.test"):
                tls.context = other

        context.sni_callback = pick
        return lambda connection: serve_tls(connection, context)
    if kind == "not-tls":
        return serve_not_tls
    if kind == "silent":
        return serve_silent
    if kind == "http":
        return lambda connection: serve_http(connection, b"HTTP/1.1 204 No Content")
    if kind == "not-http":
        return lambda connection: serve_http(connection, b"SSH-2.0-lab")
    raise SystemExit(f"unknown kind {kind}")


def accept_forever(listener, serve):
    while True:
        connection, _ = listener.accept()

        def run(connection=connection):
            with connection:
                serve(connection)

        threading.Thread(target=run, daemon=True).start()


def main():
    directory, ready_file, listeners = sys.argv[1], sys.argv[2], sys.argv[3:]
    threads = []
    for spec in listeners:
        where, kind = spec.split("=", 1)
        address, port = where.rsplit(":", 1)
        listener = socket.create_server((address, int(port)), backlog=4096)
        threads.append(threading.Thread(target=accept_forever,
                                        args=(listener, handler(kind, directory)), daemon=True))
    for thread in threads:
        thread.start()
    with open(ready_file, "w") as ready:
        ready.write("ready\n")
    for thread in threads:
        thread.join()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The identity lab's servers: one listener per ADDRESS:PORT=KIND, each answering the way an
address of the field does, until killed. Writes READY_FILE once every listener is bound. One
thread serves every connection, so a thousand handshakes at once cost no thousand threads; the
listeners share their ports (SO_REUSEPORT), so several copies share the work across processors.

  identity_lab_servers.py CERTIFICATE_DIR READY_FILE ADDRESS:PORT=KIND...

Kinds (the certificates come from scripts/identity-lab.sh):
  all          TLS with a certificate for every name of the lab's entry
  many         the same, its handshakes made by a pool of threads in OpenSSL itself rather
               than by the event loop: a thousand at once for the benchmark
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
import asyncio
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


async def close(writer):
    writer.close()
    try:
        await writer.wait_closed()
    except (OSError, ssl.SSLError):
        pass


async def until_closed(reader, writer, seconds=HOLD_SECONDS):
    """Reads and drops what the client sends until it closes, or for `seconds`."""
    try:
        async with asyncio.timeout(seconds):
            while await reader.read(4096):
                pass
    except (OSError, ssl.SSLError, TimeoutError):
        pass
    await close(writer)


async def not_tls(reader, writer):
    writer.write(b"220 lab.test ready\r\n")
    await until_closed(reader, writer, 1)


def http(status_line):
    async def answer(reader, writer):
        try:
            async with asyncio.timeout(HOLD_SECONDS):
                await reader.readuntil(b"\r\n\r\n")
            writer.write(status_line + b"\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            await writer.drain()
        except (OSError, TimeoutError, asyncio.IncompleteReadError, asyncio.LimitOverrunError):
            pass
        await close(writer)

    return answer


def handshake_pool(address, port, context, threads=64):
    """Accepts on a port of its own and makes each handshake in a blocking call, which holds no
    interpreter lock while OpenSSL works; `threads` connections at a time."""
    server = socket.create_server((address, port), backlog=4096, reuse_port=True)

    def serve():
        while True:
            connection, _ = server.accept()
            connection.settimeout(HOLD_SECONDS)
            try:
                with context.wrap_socket(connection, server_side=True) as tls:
                    tls.recv(1)
            except (OSError, ssl.SSLError):
                connection.close()

    for _ in range(threads):
        threading.Thread(target=serve, daemon=True).start()


def listener(kind, directory):
    """The connection handler of a kind and its TLS context, if any."""
    if kind in ("all", "other", "self-signed", "expired"):
        return until_closed, tls_context(directory, kind)
    if kind == "partial":
        context = tls_context(directory, "some")
        other = tls_context(directory, "other")

        def pick(tls, server_name, _):
            if server_name not in ("lab.test", "www.lab.test"):
                tls.context = other

        context.sni_callback = pick
        return until_closed, context
    if kind == "not-tls":
        return not_tls, None
    if kind == "silent":
        return until_closed, None
    if kind == "http":
        return http(b"HTTP/1.1 204 No Content"), None
    if kind == "not-http":
        return http(b"SSH-2.0-lab"), None
    raise SystemExit(f"unknown kind {kind}")


async def main():
    directory, ready_file, specs = sys.argv[1], sys.argv[2], sys.argv[3:]
    # Clients that end a handshake early (the check's connect samples, untrusted certificates)
    # are the point of the lab, not errors worth a trace.
    asyncio.get_running_loop().set_exception_handler(lambda loop, context: None)
    servers = []
    for spec in specs:
        where, kind = spec.split("=", 1)
        address, port = where.rsplit(":", 1)
        if kind == "many":
            handshake_pool(address, int(port), tls_context(directory, "all"))
            continue
        handler, context = listener(kind, directory)
        servers.append(await asyncio.start_server(
            handler, address, int(port), ssl=context, backlog=4096, reuse_port=True,
            ssl_handshake_timeout=HOLD_SECONDS if context else None))
    with open(ready_file, "w") as ready:
        ready.write("ready\n")
    await asyncio.Event().wait()


if __name__ == "__main__":
    asyncio.run(main())

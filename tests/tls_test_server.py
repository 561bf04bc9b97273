#!/usr/bin/env python3
"""Local TLS servers for the tests of the TLS session (standard library and the openssl command).

  tls_test_server.py start STATE_FILE   makes a test CA and certificates beside STATE_FILE, starts
                                         the servers in the background, returns once they listen
  tls_test_server.py stop STATE_FILE     stops them

STATE_FILE receives "<server> <port>" lines and last "pid <pid>". The test CA (test-ca.pem beside
STATE_FILE) is trusted nowhere unless a caller adds it to the system's roots in a private mount
namespace (scripts/tls-session-trust-test.sh).

  names        a certificate of the test CA for Serves.Example and *.Wild.Example (and 127.0.0.1),
               common name ignored.example
  tls12        the same certificate, TLS 1.2 at most
  common_name  a certificate of the test CA without subjectAltName, common name Only-CN.Example
  expired      a certificate of the test CA for expired.example, valid in January 2020 only
  self_signed  a self-signed certificate for self.example
  by_sni       a.example and b.example each get their own certificate; any other name a fatal
               unrecognized_name alert (112)
  not_tls      answers every connection with an HTTP error
"""
import os
import signal
import socket
import ssl
import subprocess
import sys
import threading
import time

CA_CONFIG = """[ca]
default_ca = test_ca
[test_ca]
database = {folder}/index.txt
new_certs_dir = {folder}
serial = {folder}/serial
default_md = sha256
policy = any_names
unique_subject = no
[any_names]
commonName = supplied
"""

LEAF_EXTENSIONS = """[leaf]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
{alt_names}
"""


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def new_key(path):
    openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", path)


def make_certificates(folder):
    """The test CA and every server's certificate, made afresh."""
    with open(os.path.join(folder, "ca.cnf"), "w") as file:
        file.write(CA_CONFIG.format(folder=folder))
    with open(os.path.join(folder, "index.txt"), "w"):
        pass
    with open(os.path.join(folder, "serial"), "w") as file:
        file.write("1000\n")
    ca_key = os.path.join(folder, "test-ca.key")
    ca = os.path.join(folder, "test-ca.pem")
    new_key(ca_key)
    openssl("req", "-x509", "-new", "-key", ca_key, "-out", ca, "-days", "30",
            "-subj", "/CN=Quorvi Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")

    def leaf(name, common_name, alt_names, dates):
        key = os.path.join(folder, name + ".key")
        request = os.path.join(folder, name + ".csr")
        extensions = os.path.join(folder, name + ".ext")
        new_key(key)
        openssl("req", "-new", "-key", key, "-out", request, "-subj", "/CN=" + common_name)
        with open(extensions, "w") as file:
            file.write(LEAF_EXTENSIONS.format(
                alt_names="subjectAltName = " + alt_names if alt_names else ""))
        openssl("ca", "-batch", "-notext", "-config", os.path.join(folder, "ca.cnf"),
                "-cert", ca, "-keyfile", ca_key, "-in", request,
                "-out", os.path.join(folder, name + ".pem"),
                "-extfile", extensions, "-extensions", "leaf", *dates)

    this_month = ["-days", "30"]
    leaf("names", "ignored.example",
         "DNS:Serves.Example, DNS:*.Wild.Example, IP:127.0.0.1", this_month)
    leaf("common_name", "Only-CN.Example", "", this_month)
    leaf("expired", "expired.example", "DNS:expired.example",
         ["-startdate", "20200101000000Z", "-enddate", "20200201000000Z"])
    leaf("a", "a.example", "DNS:a.example", this_month)
    leaf("b", "b.example", "DNS:b.example", this_month)
    self_key = os.path.join(folder, "self_signed.key")
    new_key(self_key)
    openssl("req", "-x509", "-new", "-key", self_key, "-days", "30",
            "-out", os.path.join(folder, "self_signed.pem"), "-subj", "/CN=self.example",
            "-addext", "subjectAltName=DNS:self.example")


def context(folder, name, maximum=None):
    made = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    made.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
    if maximum is not None:
        made.maximum_version = maximum
    return made


def by_sni_context(folder):
    chosen = {"a.example": context(folder, "a"), "b.example": context(folder, "b")}
    made = context(folder, "a")

    def pick(connection, server_name, _):
        if server_name not in chosen:
            return ssl.ALERT_DESCRIPTION_UNRECOGNIZED_NAME
        connection.context = chosen[server_name]
        return None

    made.sni_callback = pick
    return made


def serve_tls(listener, tls):
    def handshake(connection):
        with connection:
            try:
                with tls.wrap_socket(connection, server_side=True) as secured:
                    # The client sends nothing after its handshake; wait for it to close.
                    secured.settimeout(10)
                    secured.recv(1)
            except (OSError, ssl.SSLError):
                pass

    while True:
        connection, _ = listener.accept()
        connection.settimeout(10)
        threading.Thread(target=handshake, args=(connection,), daemon=True).start()


def serve_not_tls(listener):
    while True:
        connection, _ = listener.accept()
        with connection:
            try:
                connection.settimeout(10)
                connection.recv(4096)
                connection.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")
            except OSError:
                pass


def serve(state_file):
    folder = os.path.dirname(os.path.abspath(state_file))
    make_certificates(folder)
    servers = {
        "names": lambda listener: serve_tls(listener, context(folder, "names")),
        "tls12": lambda listener: serve_tls(
            listener, context(folder, "names", ssl.TLSVersion.TLSv1_2)),
        "common_name": lambda listener: serve_tls(listener, context(folder, "common_name")),
        "expired": lambda listener: serve_tls(listener, context(folder, "expired")),
        "self_signed": lambda listener: serve_tls(listener, context(folder, "self_signed")),
        "by_sni": lambda listener: serve_tls(listener, by_sni_context(folder)),
        "not_tls": serve_not_tls,
    }
    lines = []
    for name, run in servers.items():
        listener = socket.create_server(("127.0.0.1", 0))
        lines.append(f"{name} {listener.getsockname()[1]}\n")
        threading.Thread(target=run, args=(listener,), daemon=True).start()
    lines.append(f"pid {os.getpid()}\n")
    # Written whole under another name first: a reader never sees half of it.
    with open(state_file + ".part", "w") as file:
        file.writelines(lines)
    os.replace(state_file + ".part", state_file)
    signal.sigwait([signal.SIGTERM])


def start(state_file):
    if os.path.exists(state_file):
        stop(state_file)
    subprocess.Popen([sys.executable, __file__, "serve", state_file],
                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        if os.path.exists(state_file):
            return 0
        time.sleep(0.05)
    print("the TLS test servers did not start", file=sys.stderr)
    return 1


def stop(state_file):
    try:
        with open(state_file) as file:
            pid = int(file.read().split()[-1])
        os.remove(state_file)
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError, IndexError):
        pass
    return 0


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command in ("start", "stop") and len(sys.argv) == 3:
        sys.exit(start(sys.argv[2]) if command == "start" else stop(sys.argv[2]))
    if command == "serve" and len(sys.argv) == 3:
        signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGTERM])
        serve(sys.argv[2])
        sys.exit(0)
    print(__doc__, file=sys.stderr)
    sys.exit(2)

#!/usr/bin/env python3
"""A DNS server that never gives a usable answer, for the pin check's tests.

  failing_dns_server.py ADDRESS=MODE...

Listens on UDP port 53 of each ADDRESS and treats every query by its MODE:
  silent    no reply at all
  servfail  a reply with the server-failure code
  loop      an answer whose name is a compression pointer to itself
  garbage   the query's id and a reply header, then bytes that are no records
"""
import select
import socket
import struct
import sys


def question_end(query):
    """The offset just past the first question (its name, type and class)."""
    offset = 12
    while offset < len(query) and query[offset] != 0:
        offset += 1 + query[offset]
    return offset + 1 + 4


def reply(mode, query):
    if mode == "silent" or len(query) < 12:
        return None
    query_id, flags = struct.unpack("!HH", query[:4])
    recursion = flags & 0x0100
    end = question_end(query)
    question = query[12:end]
    if mode == "servfail":
        return struct.pack("!HHHHHH", query_id, 0x8082 | recursion, 1, 0, 0, 0) + question
    if mode == "loop":
        query_type = struct.unpack("!H", query[end - 4:end - 2])[0]
        data = bytes(16) if query_type == 28 else bytes([192, 0, 2, 1])
        pointer = 12 + len(question)
        answer = struct.pack("!HHHIH", 0xC000 | pointer, query_type, 1, 60, len(data)) + data
        return struct.pack("!HHHHHH", query_id, 0x8080 | recursion, 1, 1, 0, 0) + question + answer
    if mode == "garbage":
        return struct.pack("!HHHHHH", query_id, 0x8080 | recursion, 1, 3, 0, 0) + bytes(
            (index * 37 + 11) % 256 for index in range(48))
    raise SystemExit(f"unknown mode {mode}")


def main():
    sockets = {}
    for argument in sys.argv[1:]:
        address, mode = argument.split("=")
        server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        server.bind((address, 53))
        sockets[server] = mode
    while True:
        ready, _, _ = select.select(list(sockets), [], [])
        for server in ready:
            query, peer = server.recvfrom(4096)
            answer = reply(sockets[server], query)
            if answer is not None:
                server.sendto(answer, peer)


if __name__ == "__main__":
    main()

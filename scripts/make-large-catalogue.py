#!/usr/bin/env python3
"""Writes a catalogue with many entries, for timing the command line on catalogues at scale.

  scripts/make-large-catalogue.py ENTRIES OUT_FILE [--groups N] [--names M]

The entries are spread evenly over N groups (default 10) with ids 1..ENTRIES; the texts the
menu needs are there and the file ends with the end marker, CR LF throughout. Entry 1 lists M
domain names (default 1), for timing apply and clean on one large entry.
"""
import argparse


def domains(i, domain_count):
    if i == 1 and domain_count > 1:
        return ",".join(f"n{k}.e1.example.com" for k in range(domain_count))
    return f"e{i}.example.com"


def catalogue(entries, groups, domain_count):
    per_group = -(-entries // groups)
    names = [f"Group {g}" for g in range(1, groups + 1)]
    lines = ["[quorvi]", "Group=" + ",".join(names), "", "[language]"]
    for key, english, chinese in (("Copy_Hosts", "Copy the current hosts", "复制当前hosts"),
                                  ("Mode_Switch", "Switch checking mode", "切换测速模式"),
                                  ("Exit", "Exit", "退出")):
        lines += [f"{key}_EN={english}", f"{key}_SC={chinese}"]
    for g, name in enumerate(names):
        ids = range(g * per_group + 1, min((g + 1) * per_group, entries) + 1)
        lines += ["", f"[{name}]", f"ZH=分组{g + 1}", "ICO=0A1B2C",
                  "ID=" + ",".join(str(i) for i in ids)]
        for i in ids:
            lines.append(f"{i}=Entry {i}|条目{i}|10.{i >> 16 & 255}.{i >> 8 & 255}.{i & 255},"
                         f"192.0.2.{i % 250 + 1}|{domains(i, domain_count)}|Tips {i}.\\nMore.|提示。|443")
    lines += ["", "#end_quorvi", ""]
    return "\r\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("entries", type=int)
    parser.add_argument("out_file")
    parser.add_argument("--groups", type=int, default=10)
    parser.add_argument("--names", type=int, default=1)
    arguments = parser.parse_args()
    with open(arguments.out_file, "w", encoding="utf-8", newline="") as file:
        file.write(catalogue(arguments.entries, max(1, arguments.groups), arguments.names))


if __name__ == "__main__":
    main()

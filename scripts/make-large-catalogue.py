#!/usr/bin/env python3
"""Writes a catalogue with many entries, for timing the command line on catalogues at scale.

  scripts/make-large-catalogue.py ENTRIES OUT_FILE [--groups N]

The entries are spread evenly over N groups (default 10) with ids 1..ENTRIES; the texts the
menu needs are there and the file ends with the end marker, CR LF throughout.
"""
import argparse


def catalogue(entries, groups):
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
                         f"192.0.2.{i % 250 + 1}|e{i}.example.com|Tips {i}.\\nMore.|提示。|443")
    lines += ["", "#end_quorvi", ""]
    return "\r\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("entries", type=int)
    parser.add_argument("out_file")
    parser.add_argument("--groups", type=int, default=10)
    arguments = parser.parse_args()
    with open(arguments.out_file, "w", encoding="utf-8", newline="") as file:
        file.write(catalogue(arguments.entries, max(1, arguments.groups)))


if __name__ == "__main__":
    main()

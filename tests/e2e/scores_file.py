#!/usr/bin/env python3
"""Writes a hall-of-fame file: nine rows of 116 bytes, the given ones first.

    scores_file.py PATH 'SCORE|LEVEL|FLOOR|RACE|TRAINING|DEATH TEXT|NAME' ...

FLOOR is the floor number the game ended on, 0 for a won game; the rows
after the given ones are free.
"""
import struct
import sys

ROWS = 9


def field(value, size):
    return value.encode() + b"\0" * (size - len(value))


def row(score, level, floor, race, training, text, name, used):
    return (struct.pack("<iii", score, level, floor) + field(race, 8) + field(training, 8) +
            field(text, 70) + field(name, 15) + bytes([used]) + b"\0\0")


def main():
    path, given = sys.argv[1], sys.argv[2:]
    rows = []
    for text in given:
        score, level, floor, race, training, death, name = text.split("|")
        rows.append(row(int(score), int(level), int(floor), race, training, death, name, 1))
    rows += [row(0, 0, 0, " ", " ", " ", " ", 0)] * (ROWS - len(rows))
    with open(path, "wb") as out:
        out.write(b"".join(rows))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The big-trade soak's own reader of a data folder's day big-trade files.

Reads every \\pak\\<yyyymmdd>.dsb byte by byte from the file layout alone
(little-endian, packed, offsets from 0):

    0        int32  base: offset of big-trade record 0
    4        int32  records in the file at the last write
    8        int16  n, index entries
    10       10 bytes, not written
    20+11(i-1)      entry i: int32 code, uint8 market, int32 last (-1 none),
                    int16 count
    base+15k        record k: int32 previous (-1 first), int16 time hhmm,
                    int32 price (thousandths), uint8 mark (24 up, 25 down),
                    int32 volume (shares)

Each security's big trades are the chain from its entry's last record back
through previous to -1.  The reader takes every chain as it is on file and
checks it: each link names an earlier record that is whole in the file,
carries a mark, no record is in two chains, the count is the chain's length,
the header counts no record the file lacks, the entries end before the
records.

    big_trade_read.py FOLDER [--memory FILE] [--forgive DATE ...]

With --memory the big trades read the time before (each chain as far as it
is sound) are kept in FILE and every one of them must still be on file now,
in its security's chain, at its number, byte for byte.  --forgive DATE: that date's file may have been
cleared since (an open of day of that date ran in between); what it lost is
told, not counted as lost.

Prints what it checked and what was lost; exit status 1 on a fault or a loss.
"""
import json
import os
import struct
import sys

HEADER, ENTRY, RECORD = 20, 11, 15
MARKS = (24, 25)
COUNT_CLAMP = 32767


def read_file(path):
    """(big trades {(code, exchange): [(number, hex), ...] newest first}, faults, records)."""
    with open(path, "rb") as f:
        data = f.read()
    name = os.path.basename(path)
    faults = []
    if len(data) == 0:
        return {}, faults, 0
    if len(data) < 10:
        return {}, [f"{name}: {len(data)} bytes, shorter than its header"], 0
    base, count = struct.unpack_from("<ii", data, 0)
    (n,) = struct.unpack_from("<h", data, 8)
    if n < 0 or base < HEADER + ENTRY * n:
        return {}, [f"{name}: base {base} inside its {n} entries"], 0
    records = (len(data) - base) // RECORD if len(data) > base else 0
    if count < 0 or count > records:
        faults.append(f"{name}: header counts {count} records, the file holds {records}")
    chains = {}
    owner = {}
    for i in range(1, n + 1):
        at = HEADER + ENTRY * (i - 1)
        if at + ENTRY > len(data):
            faults.append(f"{name}: entry {i} of {n} lies past the file's end")
            break
        code, market, last, entry_count = struct.unpack_from("<iBih", data, at)
        key = (code, market // 16)
        if last == -1:
            if entry_count != 0:
                faults.append(f"{name} entry {i} ({code:06d}): counts {entry_count} big trades, names none")
            continue
        chain = []
        k = last
        while k != -1:
            if k < 0 or k >= records:
                faults.append(f"{name} entry {i} ({code:06d}): names record {k}, not in the file")
                break
            if k in owner:
                faults.append(f"{name} entry {i} ({code:06d}): record {k} is also in entry {owner[k]}'s chain")
                break
            owner[k] = i
            raw = data[base + RECORD * k: base + RECORD * (k + 1)]
            prev, _time, _price, mark, _volume = struct.unpack("<ihiBi", raw)
            if mark not in MARKS:
                faults.append(f"{name} entry {i} ({code:06d}): record {k} carries mark {mark}, no big trade")
                break
            chain.append((k, raw.hex()))
            if prev != -1 and prev >= k:
                faults.append(f"{name} entry {i} ({code:06d}): record {k} links forwards to {prev}")
                break
            k = prev
        if k == -1 and (len(chain) != entry_count if entry_count < COUNT_CLAMP else len(chain) < entry_count):
            faults.append(f"{name} entry {i} ({code:06d}): counts {entry_count} big trades, its chain holds {len(chain)}")
        if key in chains:
            continue  # the first entry of a security counts
        chains[key] = chain
    return chains, faults, records


def main(argv):
    if len(argv) < 2:
        print("usage: big_trade_read.py FOLDER [--memory FILE] [--forgive DATE ...]", file=sys.stderr)
        return 2
    folder = argv[1]
    memory = None
    forgive = set()
    i = 2
    while i < len(argv):
        if argv[i] == "--memory" and i + 1 < len(argv):
            memory = argv[i + 1]
            i += 2
        elif argv[i] == "--forgive" and i + 1 < len(argv):
            forgive.add(argv[i + 1])
            i += 2
        else:
            print(f"big_trade_read: unknown argument {argv[i]}", file=sys.stderr)
            return 2

    pak = None
    for entry in os.listdir(folder):
        if entry.lower() == "pak" and os.path.isdir(os.path.join(folder, entry)):
            pak = os.path.join(folder, entry)
    now = {}
    faults = []
    total_records = 0
    if pak:
        for entry in sorted(os.listdir(pak)):
            stem, ext = os.path.splitext(entry)
            if ext.lower() != ".dsb" or len(stem) != 8 or not stem.isdigit():
                continue
            chains, file_faults, records = read_file(os.path.join(pak, entry))
            faults += file_faults
            total_records += records
            now[stem] = {f"{c}.{x}": chain for (c, x), chain in chains.items()}

    before = {}
    if memory and os.path.exists(memory):
        with open(memory) as f:
            before = json.load(f)

    checked = lost_missing = lost_changed = forgiven = 0
    securities = 0
    examples = []
    for date, secs in before.items():
        for sec, chain in secs.items():
            securities += 1
            have = {k: raw for k, raw in now.get(date, {}).get(sec, [])}
            for k, raw in chain:
                checked += 1
                if have.get(k) == raw:
                    continue
                if date in forgive:
                    forgiven += 1
                    continue
                if k in have:
                    lost_changed += 1
                    what = f"{date} {sec} big trade {k} changed"
                else:
                    lost_missing += 1
                    what = f"{date} {sec} big trade {k} missing"
                if len(examples) < 5:
                    examples.append(what)

    held = sum(len(chain) for secs in now.values() for chain in secs.values())
    # Kept even from a file that contradicts itself: the sound part of each
    # chain must survive the next run too.
    if memory:
        with open(memory + ".new", "w") as f:
            json.dump(now, f)
        os.replace(memory + ".new", memory)

    lost = lost_missing + lost_changed
    line = (f"big trades on file {held} in {sum(len(s) for s in now.values())} chains of {len(now)} files "
            f"({total_records} records); of {checked} on file before ({securities} chains): ")
    line += "all there, unchanged" if lost == 0 else f"LOST {lost} ({lost_missing} missing, {lost_changed} changed)"
    if forgiven:
        line += f"; {forgiven} cleared by an open of day ({', '.join(sorted(forgive))})"
    print(("ok " if lost == 0 and not faults else "FAIL ") + line)
    for e in examples:
        print(f"  lost: {e}")
    for flt in faults[:10]:
        print(f"  fault: {flt}")
    if len(faults) > 10:
        print(f"  ... {len(faults) - 10} more faults")
    return 0 if lost == 0 and not faults else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

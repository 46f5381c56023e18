#!/usr/bin/python3
"""Drives Pelham with the keyboard as a blind user does, through xdotool, and checks what
the Orca screen reader speaks after each step: the words are read from Orca's debug log
("SPEECH OUTPUT: '...'" lines). Prints the transcript, one step a paragraph; exits 1 when a
step did not say what it should. Run by orca-session.sh, which starts the buses, the
display, Orca and the simulated receiver."""

import argparse
import re
import subprocess
import sys
import time

# "SPEECH OUTPUT: 'words'" and, on some lines, the voice after it.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(?:\{.*\}|voice=\S+)?\s*$")


class Step:
    """Keys to press (xdotool key names; "type:TEXT" types a text) and fragments the
    words spoken afterwards must hold, in order. `until` waits for a fragment that comes
    late (a clone run); `settle` is the quiet time that ends the step."""

    def __init__(self, name, keys, expect=(), until=None, settle=1.0):
        self.name, self.keys, self.expect = name, keys, list(expect)
        self.until, self.settle = until, settle


def steps(language):
    en = language == "en"

    def say(english, japanese):
        return english if en else japanese

    ended = say("Clone Read ended", "クローン読み込みが終わりました")
    return [
        Step("tree to the sheet", ["Down", "Right", "Down", "Right", "Down"], ["Initial"]),
        # Orca reads a new row whole: it starts with the channel's number.
        Step("into the sheet", ["Tab"], ["Initial", "table", "0-0", "145.000000"]),
        Step("right: the name's number", ["Right"], [say("Name, No.", "ネーム, No.")]),
        Step("right: the name's skip", ["Right"], [say("Name, Skip", "ネーム, スキップ"), "OFF"]),
        Step("right: the frequency", ["Right"], [say("Frequency", "周波数"), "145.000000"]),
        Step("right: the duplex", ["Right"], [say("Dup", "DUP"), "OFF"]),
        Step("left: back to the frequency", ["Left"], [say("Frequency", "周波数"), "145.000000"]),
        Step("down: the second channel", ["Down"], ["1-0", "433.000000"]),
        Step("down: the New row", ["Down"], [say("New", "新規")]),
        Step("up: the second channel again", ["Up"], ["1-0", "433.000000"]),
        Step("up: the first channel", ["Up"], ["0-0", "145.000000"]),
        Step("a frequency typed and Enter", ["type:146.5", "Return"], ["146.500000"]),
        Step("a refused entry", ["type:abc", "Return"], ["146.500000", say("Not taken", "入力されませんでした")],
             until=say("Not taken", "入力されませんでした")),
        Step("Escape in the editor", ["type:147", "Escape"], ["146.500000"]),
        Step("Ctrl+Z undoes the frequency", ["ctrl+z"], ["145.000000"]),
        Step("to the mode", ["Right", "Right", "Right", "Right"], [say("Mode", "モード"), "FM"]),
        Step("the mode's pick list", ["Return"], [say("Mode", "モード"), "FM"]),
        Step("a choice from the pick list", ["Down", "Return"], ["WFM"]),
        Step("Ctrl+C copies the channel", ["ctrl+c"], [say("Copied", "コピーしました")]),
        Step("Ctrl+V on the second channel", ["Down", "ctrl+v"], [say("Overwriting", "上書きします")]),
        Step("Yes to overwriting", ["Return"], [say("Pasted", "貼り付けました"), "WFM"]),
        Step("Find", ["ctrl+f", "type:145", "Return"], [say(" of 2", " / 2"), "145.000000"]),
        Step("Find, again", ["Return"], [say(" of 2", " / 2"), "145.000000"]),
        Step("Find what is not there", ["ctrl+a", "type:999.9", "Return"],
             [say("Not found", "見つかりません")]),
        Step("Escape closes the find bar", ["Escape"], ["145.000000"]),
        # Clone > Read: the changes are not saved, the receiver is read to its end.
        Step("Clone Read", ["alt+c", "r"], [say("Save changes", "保存")]),
        Step("not saved, the receiver read", ["n"], [ended], until=ended, settle=1.5),
    ]


class Orca:
    def __init__(self, log):
        self.log = log
        self.seen = 0

    def lines(self):
        try:
            f = open(self.log, encoding="utf-8", errors="replace")
        except FileNotFoundError:
            return []
        with f:
            return [m.group(1) for m in map(SPOKEN.search, f) if m]

    def new(self):
        spoken = self.lines()
        fresh = spoken[self.seen:]
        self.seen = len(spoken)
        return fresh

    def wait_quiet(self, settle, until=None, limit=12.0):
        """Waits until Orca has said something more than the keys' names (or `until`),
        and then nothing for `settle` seconds; at most `limit` seconds. Orca can take a
        second or more to answer an event on a busy machine."""
        start = time.monotonic()
        count, changed = len(self.lines()), time.monotonic()
        while time.monotonic() - start < limit:
            time.sleep(0.1)
            spoken = self.lines()
            if len(spoken) != count:
                count, changed = len(spoken), time.monotonic()
            fresh = spoken[self.seen:]
            if until and until not in " ".join(fresh):
                continue
            if not any(not line.endswith(" ") for line in fresh):
                continue  # only the keys' names so far
            if time.monotonic() - changed >= settle:
                return


def press(keys):
    for key in keys:
        if key.startswith("type:"):
            subprocess.run(["xdotool", "type", "--delay", "60", key[5:]], check=True)
        else:
            subprocess.run(["xdotool", "key", key], check=True)
        # A menu opened by its access key takes a moment to show on a busy machine.
        time.sleep(1.0 if key.startswith("alt+") else 0.25)


def holds(spoken, fragments):
    """Whether the fragments come in order in what was spoken."""
    text = " ".join(spoken)
    at = 0
    for fragment in fragments:
        found = text.find(fragment, at)
        if found < 0:
            return False
        at = found + len(fragment)
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--language", default="en")
    parser.add_argument("--transcript", default="/dev/null")
    parser.add_argument("pelham", nargs="+")
    args = parser.parse_args()

    orca = Orca(args.log)
    for _ in range(200):
        if orca.lines():
            break
        time.sleep(0.1)
    orca.new()
    pelham = subprocess.Popen(args.pelham, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    failed = 0
    out = open(args.transcript, "w", encoding="utf-8")

    def report(text):
        print(text, flush=True)
        out.write(text + "\n")

    try:
        # The first start asks for the port: OK takes the one given.
        orca.wait_quiet(1.0, limit=30)
        press(["Return"])
        orca.wait_quiet(1.0, until="list.tcf", limit=30)
        report("start: " + " | ".join(orca.new()))
        for step in steps(args.language):
            press(step.keys)
            orca.wait_quiet(step.settle, step.until)
            spoken = orca.new()
            good = holds(spoken, step.expect)
            failed += not good
            keys = " ".join(step.keys)
            report(f"{'ok  ' if good else 'FAIL'} {step.name} [{keys}]")
            report("     " + " | ".join(spoken))
            if not good:
                report("     wanted, in order: " + " ... ".join(step.expect))
    finally:
        pelham.terminate()
        try:
            pelham.wait(5)
        except subprocess.TimeoutExpired:
            pelham.kill()
        out.close()
    print(f"{failed} step(s) failed" if failed else "every step said what it should")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

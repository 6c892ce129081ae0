#!/usr/bin/env python3
"""Lists the tests that a ctest run skipped, each with why, from the run's JUnit file.

    scripts/skipped-tests.py JUNIT_FILE [BUILD_DIR]

JUNIT_FILE is what `ctest --output-junit FILE` wrote. A test skipped because it must run as root (it acts as a
second user, gives a file to one, or makes a file system of its own) says "root" in its reason: those are listed
apart, with the command that runs them as root in BUILD_DIR (default: build). Prints nothing when no test was
skipped; exits 0 unless the file cannot be read.
"""

import re
import shlex
import sys
import xml.etree.ElementTree as ElementTree


def reason_of(output, fallback):
    """Why a test skipped, on one line, from its output: GoogleTest's lines after "file:line: Skipped", Qt Test's
    "SKIP" line, or the last line a script printed."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if re.search(r":\d+: Skipped$", line):
            words = []
            for after in lines[i + 1:]:
                if after.startswith("[  SKIPPED ]"):
                    break
                words.append(after.strip())
            if any(words):
                return " ".join(w for w in words if w)
        match = re.match(r"SKIP\s*:\s*\S+\s+(.*)", line)
        if match:
            return match.group(1).strip()
    printed = [line.strip() for line in lines if line.strip()]
    return printed[-1] if printed else fallback


def skipped_tests(junit_file):
    """The name and reason of every test that the run skipped, in the file's order."""
    tests = []
    for case in ElementTree.parse(junit_file).getroot().iter("testcase"):
        skipped = case.find("skipped")
        if skipped is None and case.get("status") != "notrun":
            continue
        output = case.findtext("system-out") or ""
        fallback = skipped.get("message", "skipped") if skipped is not None else "skipped"
        tests.append((case.get("name"), reason_of(output, fallback)))
    return tests


def main(args):
    if len(args) not in (1, 2):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = args[1] if len(args) == 2 else "build"
    try:
        tests = skipped_tests(args[0])
    except (OSError, ElementTree.ParseError) as e:
        print("skipped-tests: cannot read %s: %s" % (args[0], e), file=sys.stderr)
        return 1
    if not tests:
        return 0
    as_root = [(name, why) for name, why in tests if re.search(r"\broot\b", why)]
    others = [(name, why) for name, why in tests if (name, why) not in as_root]
    if others:
        print("\nSkipped tests (%d):" % len(others))
        for name, why in others:
            print("  %s: %s" % (name, why))
    if as_root:
        bar = "!" * 78
        print("\n%s" % bar)
        print("!! %d test%s that need%s root did not run:" %
              (len(as_root), "" if len(as_root) == 1 else "s", "s" if len(as_root) == 1 else ""))
        for name, why in as_root:
            print("!!   %s: %s" % (name, why))
        names = "|".join(re.escape(name) for name, _ in as_root)
        print("!! Run them as root after this build:")
        print("!!   sudo -E ctest --test-dir %s -R %s" % (shlex.quote(build), shlex.quote("^(" + names + ")$")))
        print(bar)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""Checks that every GoogleTest program and discovered case carries the whole test environment and a
time-out.

Usage: check_test_properties.py <ctest> <build dir> <source dir>
Reads `ctest --show-only=json-v1`; prints each case that lacks something and fails if any does.
"""
import json
import subprocess
import sys


def main():
    ctest, build, source = sys.argv[1:4]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    wanted = {"QT_QPA_PLATFORM=offscreen", "ORVEXA_SOURCE_DIR=" + source}
    checked = 0
    faults = []
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        discovered = any(arg.startswith("--gtest_filter=") for arg in test.get("command", []))
        if not discovered and "gtest-program" not in properties.get("LABELS", []):
            continue
        checked += 1
        missing = sorted(wanted - set(properties.get("ENVIRONMENT", [])))
        if missing:
            faults.append("%s: no %s" % (test["name"], ", ".join(missing)))
        if not properties.get("TIMEOUT"):
            faults.append("%s: no time-out" % test["name"])
    if checked == 0:
        faults.append("no test programs found in " + build)
    for fault in faults:
        print(fault)
    print("%d test programs and cases checked, %d faults" % (checked, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

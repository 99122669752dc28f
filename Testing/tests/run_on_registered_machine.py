#!/usr/bin/env python3
"""Runs the test programs whose texts depend on the language on a machine where Orvexa is installed:
the machine registry, the user's registry and home point at folders where scripts/register has
registered the built tree (English language libraries included), and the language is English. The
programs must pass as they do on a bare machine.

Usage: run_on_registered_machine.py <ctest> <build dir> <source dir>
"""
import json
import os
import re
import subprocess
import sys
import tempfile

# What a test folder holds when its texts depend on the language libraries or the locale.
LANGUAGE_MARKERS = re.compile(r"LanguageLibrary|Languages\\\\|Languages\"|TestLanguage|EnglishLanguage|German")
SKIP = 77


def language_folders(source):
    folders = set()
    for top, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
        if os.path.basename(top) != "tests":
            continue
        for name in files:
            if name.endswith((".cpp", ".h", ".txt")):
                with open(os.path.join(top, name), encoding="utf-8", errors="replace") as f:
                    if LANGUAGE_MARKERS.search(f.read()):
                        folders.add(os.path.relpath(top, source))
                        break
    return folders


def programs(ctest, build, source):
    """The test programs (one CTest test each) built from the language-dependent test folders."""
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    folders = language_folders(source)
    build = os.path.realpath(build)
    names = []
    for test in json.loads(listing)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if "gtest-program" not in properties.get("LABELS", []) or test["name"].endswith(".RunAlone"):
            continue
        where = os.path.relpath(os.path.realpath(properties.get("WORKING_DIRECTORY", build)), build)
        if where in folders:
            names.append(test["name"])
    return sorted(names)


def main():
    ctest, build, source = sys.argv[1:4]
    if os.geteuid() != 0:
        print("registering in a machine registry needs root")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="orvexa-registered-") as root:
        env = dict(os.environ)
        env.pop("ORVEXA_TEST_ISOLATION", None)
        env.pop("ORVEXA_AS_ADMIN", None)
        for name, folder in [("ORVEXA_MACHINE_REGISTRY", "machine"), ("ORVEXA_REGISTRY", "registry"),
                             ("HOME", "user"), ("ORVEXA_HOME", "home"), ("ORVEXA_DATA", "data")]:
            env[name] = os.path.join(root, folder)
            os.makedirs(env[name], exist_ok=True)
        register = subprocess.run(["bash", os.path.join(source, "scripts", "register"), build], env=env,
                                  capture_output=True, text=True)
        if register.returncode != 0:
            print(register.stdout + register.stderr)
            print("scripts/register failed")
            return 1
        hives = ""
        for top, _, files in os.walk(env["ORVEXA_MACHINE_REGISTRY"]):
            for name in files:
                with open(os.path.join(top, name), encoding="utf-8", errors="replace") as f:
                    hives += f.read()
        if "\\Languages]" not in hives:
            print("scripts/register registered no language library")
            return 1
        env["LANG"] = env["LC_ALL"] = "en_US.UTF-8"
        names = programs(ctest, build, source)
        if not names:
            print("no language-dependent test programs found in " + build)
            return 1
        print("on a registered machine: " + " ".join(names), flush=True)
        pattern = "^(" + "|".join(re.escape(n) for n in names) + ")$"
        # Two programs per core, as the suite runs them: most of their time is spent waiting.
        jobs = str(2 * len(os.sched_getaffinity(0)))
        return subprocess.run([ctest, "--test-dir", build, "-R", pattern, "--output-on-failure", "-j", jobs,
                               "--timeout", "600"], env=env).returncode


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Prints the Ninja targets a configured preset needs for its own test run: everything the
default target builds outside tests/ (the programs, libraries and packaging that the
packaging tests install), and of tests/ only the programs that the preset's tests start.

Usage: scripts/test-targets.py <preset> <build folder>

Which tests a preset runs is CTest's own answer for that preset (its label and name
filters), so a test added anywhere is covered without a list kept here. A GoogleTest
program not built yet stands in CTest as one test, <target>_NOT_BUILT, carrying the
program's labels (tests/CMakeLists.txt gives it them); any other test names the files it
starts on its command line, which CTest leaves out of its answer while the file is not
built, so they are read from the CTestTestfile.cmake files CMake wrote.
"""

import json
import os
import re
import subprocess
import sys

ADD_TEST = re.compile(r'add_test\(\[(=*)\[(.*?)\]\1\]((?:\s+"(?:[^"\\]|\\.)*")*)\s*\)', re.S)
WORD = re.compile(r'"((?:[^"\\]|\\.)*)"')


def ninja(build, *args):
    return subprocess.run(["ninja", "-C", build, *args], check=True, capture_output=True,
                          text=True).stdout


def inputs_of(build, target):
    """The direct inputs of one Ninja target, as `ninja -t query` lists them."""
    lines = ninja(build, "-t", "query", target).splitlines()
    found, reading = [], False
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("input:"):
            reading = True
        elif stripped.startswith("outputs:"):
            reading = False
        elif reading and stripped:
            found.append(stripped.removeprefix("| ").removeprefix("|| "))
    return found


def commands(build):
    """Each test's command line, by test name, from every CTestTestfile.cmake of the build."""
    found = {}
    for folder, subfolders, files in os.walk(build):
        subfolders[:] = [d for d in subfolders if d != "CMakeFiles"]
        if "CTestTestfile.cmake" in files:
            with open(os.path.join(folder, "CTestTestfile.cmake"), encoding="utf-8") as f:
                for match in ADD_TEST.finditer(f.read()):
                    found[match.group(2)] = WORD.findall(match.group(3))
    return found


def main():
    preset, build = sys.argv[1], os.path.abspath(sys.argv[2])
    # CMake may have written the folder by either of its names where a link leads to it.
    roots = {build + os.sep, os.path.realpath(build) + os.sep}
    product = [t for t in inputs_of(build, "all") if t != "tests/all"]

    listing = subprocess.run(["ctest", "--preset", preset, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    known = set()
    for line in ninja(build, "-t", "targets", "all").splitlines():
        known.add(line.rsplit(":", 1)[0])
    lines = commands(build)
    wanted = set()
    for test in json.loads(listing)["tests"]:
        name = test["name"]
        if name.endswith("_NOT_BUILT"):
            wanted.add(name.removesuffix("_NOT_BUILT"))
            continue
        for word in lines.get(name, []):
            root = next((r for r in roots if word.startswith(r)), None)
            if root:
                relative = os.path.relpath(word, root)
                if relative in known:
                    wanted.add(relative)
    print("\n".join(product + sorted(wanted - set(product))))


if __name__ == "__main__":
    main()

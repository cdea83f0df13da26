#!/usr/bin/env python3
"""Fails when a C++ file of the tree differs from what clang-format makes of it.

Usage: check_format.py SOURCE_ROOT [CLANG_FORMAT]   (scripts/format.sh fixes the tree)
"""
import os
import subprocess
import sys

SUFFIXES = (".cpp", ".h")
SKIPPED_DIRS = {".git", "build", "build-windows"}


def cpp_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", "*.cpp", "*.h"],
                                check=True, capture_output=True).stdout
        return [os.path.join(root, p) for p in listed.decode().split("\0") if p]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build")]
            found += [os.path.join(folder, f) for f in files if f.endswith(SUFFIXES)]
        return sorted(found)


def main():
    root = sys.argv[1]
    clang_format = sys.argv[2] if len(sys.argv) > 2 else "clang-format"
    files = [f for f in cpp_files(root) if os.path.isfile(f)]
    if not files:
        print(f"no C++ files found under {root}")
        return 1
    result = subprocess.run([clang_format, "--dry-run", "--Werror", *files],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.stdout.write(result.stderr)
        print("the tree is not formatted: run scripts/format.sh")
        return 1
    print(f"{len(files)} C++ files formatted")
    return 0


if __name__ == "__main__":
    sys.exit(main())

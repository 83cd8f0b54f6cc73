#!/usr/bin/env python3
"""Checks the manual pages: mandoc finds nothing to warn about, and each page
says what its program's --help says, word for word: every usage, every
command and option with its description, every paragraph; and it names no
option that the program does not have.

  man-pages.py MANDOC PAGE PROGRAM [COMMAND...]

With COMMANDs, each COMMAND --help is read as well."""
import re
import subprocess
import sys


def squeeze(text):
    # One blank for any run of white space; "FILE ..." as --help writes it.
    return re.sub(r"\s+", " ", text).replace(" ...", "...").strip()


def rendered(mandoc, page):
    out = subprocess.run([mandoc, "-T", "ascii", "-O", "width=1000", page],
                         check=True, capture_output=True, text=True).stdout
    return re.sub(r".\x08", "", out)  # no overstruck bold


def help_text(program, *args):
    run = subprocess.run([program, *args, "--help"], capture_output=True, text=True)
    if run.returncode != 0 or not run.stdout:
        sys.exit(f"{program} {' '.join(args)} --help failed: {run.stderr}")
    return run.stdout


def statements(help_output, name):
    """What --help says, as the strings the page must hold."""
    said = []
    item = None  # [name, description] of the indented item being read
    paragraph = []

    def close():
        nonlocal item, paragraph
        if item:
            said.append(squeeze(" ".join(item)))
        if paragraph and not (len(paragraph) == 1 and paragraph[0].endswith(":")):
            said.append(squeeze(" ".join(paragraph)))  # a heading alone is not a statement
        item, paragraph = None, []

    for line in help_output.splitlines():
        usage = re.match(r"(?i)\s*(?:usage:\s*)?" + re.escape(name) + r"\s+(.*)", line)
        if usage and (line.lower().startswith("usage:") or line.startswith(" " * 3)):
            close()
            said.append(squeeze(usage.group(1)))
        elif not line.strip():
            close()
        elif line.startswith("  ") and not line.startswith("   "):
            close()
            head = re.split(r"\s{2,}", line.strip(), maxsplit=1)
            item = head
        elif line.startswith("   ") and item:
            item.append(line.strip())
        else:
            if item:
                close()
            paragraph.append(line.strip())
    close()
    return said


def options(text):
    return set(re.findall(r"(?:^|[\s\[(|,])(--?[a-z][a-z-]*)", text))


def main():
    mandoc, page, program, *commands = sys.argv[1:]
    failures = []
    lint = subprocess.run([mandoc, "-T", "lint", "-W", "warning", page],
                          capture_output=True, text=True)
    if lint.returncode != 0 or lint.stdout or lint.stderr:
        failures.append(f"mandoc -T lint: {lint.stdout}{lint.stderr}")

    man = squeeze(rendered(mandoc, page))
    name = program.rsplit("/", 1)[-1]
    helps = [help_text(program)] + [help_text(program, c) for c in commands]
    for h in helps:
        for statement in statements(h, name):
            if statement not in man:
                failures.append(f"the page lacks: {statement}")
    known = set().union(*(options(h) for h in helps)) | {"-h", "--help"}
    for option in sorted(options(man) - known):
        failures.append(f"the page names {option}, which --help does not")

    for f in failures:
        print(f"{page}: {f}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

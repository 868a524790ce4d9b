#!/usr/bin/env python3
"""The Debian change log of the package, made from CHANGELOG.md.

    tools/debian_changelog.py CHANGELOG.md VERSION "Name <address>" OUTPUT

Each "## <version> - <YYYY-MM-DD>" section becomes one entry, each "- " item
of it one "*" line, wrapped at 78 columns, Markdown's backticks dropped. The
first section must be VERSION: the package carries the project version and
the change log must say what it brings.
"""

import datetime
import re
import sys
import textwrap

HEADING = re.compile(r"^## (\S+) - (\d{4}-\d{2}-\d{2})\s*$")
WIDTH = 78


def sections(text):
    """(version, date, [item, ...]) for each heading, in file order."""
    found = []
    for line in text.splitlines():
        heading = HEADING.match(line)
        if heading:
            found.append((heading.group(1), heading.group(2), []))
        elif line.startswith("## "):
            raise ValueError(f"heading without '<version> - <YYYY-MM-DD>': {line}")
        elif found and line.startswith("- "):
            found[-1][2].append(line[2:].strip())
        elif found and found[-1][2] and line.startswith("  ") and line.strip():
            found[-1][2][-1] += " " + line.strip()
    return found


def entry(version, date, items, maintainer):
    day = datetime.date.fromisoformat(date)
    lines = [f"tagwcl ({version}) unstable; urgency=medium", ""]
    for item in items:
        lines += textwrap.wrap(item.replace("`", ""), WIDTH, initial_indent="  * ",
                               subsequent_indent="    ", break_on_hyphens=False)
    lines += ["", f" -- {maintainer}  {day.strftime('%a, %d %b %Y')} 00:00:00 +0000", ""]
    return "\n".join(lines)


def main(argv):
    source, version, maintainer, output = argv
    with open(source, encoding="utf-8") as handle:
        found = sections(handle.read())
    if not found or found[0][0] != version:
        first = found[0][0] if found else "nothing"
        sys.stderr.write(f"{source} begins with {first}, the project version is {version}:"
                         f" add a section for {version}\n")
        return 1
    with open(output, "w", encoding="utf-8") as handle:
        handle.write("\n".join(entry(v, d, items, maintainer) for v, d, items in found))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

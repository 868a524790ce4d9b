#!/usr/bin/env python3
"""Runs end-to-end test modules against a built tagwcl.

    run_e2e.py <path of tagwcl> <module> [<module> ...]"""

import os
import pathlib
import sys
import unittest


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary = pathlib.Path(argv[1]).resolve()
    if not binary.is_file():
        print(f"no tagwcl at {binary}", file=sys.stderr)
        return 2
    os.environ["TAGWCL"] = str(binary)
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
    suite = unittest.defaultTestLoader.loadTestsFromNames(argv[2:])
    outcome = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if outcome.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))

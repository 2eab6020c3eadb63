"""VTK's Python module for the read-back checks: `from vtk_module import vtk`
ends the check with exit status 77 (skipped) when it is not installed."""

import sys

SKIPPED = 77

try:
    import vtk  # noqa: F401 (what the importers take)
except ImportError:
    print("SKIP: VTK's Python module is not installed (Debian: python3-vtk9)")
    sys.exit(SKIPPED)


def report(results):
    """Prints each (name, problems) of a check and returns the exit status:
    1 when any case has problems."""
    failed = False
    for name, problems in results:
        print(("FAIL " if problems else "ok   ") + name)
        for problem in problems:
            print("     " + problem)
        failed = failed or bool(problems)
    return 1 if failed else 0

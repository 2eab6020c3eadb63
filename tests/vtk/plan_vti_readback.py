#!/usr/bin/env python3
"""Runs axismap-plan compare A B --vti on the pairs of layouts of the
plan_difference_dump test tool, reads the files back with VTK's own reader
and compares every value, bit for bit, with B - A computed by the kernel:
the point arrays X, Y, Z, XY and XYZ, over the region's grid points only,
the origin at the region's lowest corner in metres and the spacing the step.

    plan_vti_readback.py AXISMAP_PLAN PLAN_DIFFERENCE_DUMP

Exits 77 (skipped) when VTK's Python module is not installed.
"""

import os
import struct
import subprocess
import sys
import tempfile

from vtk_module import report, vtk

ROWS = ["X", "Y", "Z", "XY", "XYZ"]


def check(planner, tool, case, folder):
    vti = os.path.join(folder, "difference.vti")
    expected = os.path.join(folder, "expected.bin")
    subprocess.run([tool, str(case), folder], check=True)
    subprocess.run([planner, "compare", os.path.join(folder, "A"), os.path.join(folder, "B"), "--vti", vti],
                   check=True, stdout=subprocess.DEVNULL)
    with open(expected, "rb") as f:
        data = f.read()
    points = struct.unpack_from("=3i", data, 0)
    origin = struct.unpack_from("=3d", data, 12)
    (spacing,) = struct.unpack_from("=d", data, 36)
    count = points[0] * points[1] * points[2]
    arrays = [data[44 + 8 * count * n:44 + 8 * count * (n + 1)] for n in range(len(ROWS))]

    reader = vtk.vtkXMLImageDataReader()
    reader.SetFileName(vti)
    reader.Update()
    if reader.GetErrorCode() != 0:
        return ["VTK's reader failed with error code %d" % reader.GetErrorCode()]
    image = reader.GetOutput()
    problems = []

    def expect(what, got, wanted):
        if got != wanted:
            problems.append("%s: got %r, expected %r" % (what, got, wanted))

    expect("dimensions", image.GetDimensions(), points)
    expect("origin", image.GetOrigin(), origin)
    expect("spacing", image.GetSpacing(), (spacing, spacing, spacing))
    for name, values in zip(ROWS, arrays):
        array = image.GetPointData().GetArray(name)
        if array is None:
            problems.append("no point array " + name)
            continue
        expect(name + " type", array.GetDataType(), vtk.VTK_DOUBLE)
        expect(name + " points", array.GetNumberOfTuples(), count)
        if array.GetNumberOfTuples() == count and bytes(memoryview(array)) != values:
            problems.append(name + ": the values differ from B - A")
    return problems


def main():
    planner, tool = sys.argv[1], sys.argv[2]
    cases = int(subprocess.run([tool], check=True, capture_output=True, text=True).stdout)

    def checked(case):
        with tempfile.TemporaryDirectory(prefix="axismap-plan-vti-") as folder:
            return "case %d" % case, check(planner, tool, case, folder)

    return report(checked(case) for case in range(cases))


if __name__ == "__main__":
    sys.exit(main())

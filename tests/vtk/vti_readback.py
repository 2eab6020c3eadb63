#!/usr/bin/env python3
"""Reads the runner's --vti file back with VTK's own reader and compares
every value, bit for bit, with the grid a run computes (written by the
axismap_grid_dump test tool): the point arrays X, Y, Z and XY in VTK's point
order, the extent, origin and spacing, and the field data (reference points,
error scale, grid size, title).

    vti_readback.py AXISMAP_RUN AXISMAP_GRID_DUMP

Exits 77 (skipped) when VTK's Python module is not installed.
"""

import array
import os
import struct
import subprocess
import sys
import tempfile

from vtk_module import report, vtk

CASES = [
    ("a small grid", "Room 12 \u00b7 beacons <north> & \"south\"\n7\n0.03\n4\n0 0 0\n6 0 1\n0 6 2\n3 3 6\n"),
    ("one grid point, one reference point", "one\n1\n0.02\n1\n0.5 0.5 0.5\n"),
    ("no grid and no points", "\n0\n0.02\n0\n"),
    ("negative values and points outside the grid", "negative\n23\n-0.3\n3\n-5 0 0\n30 2 9\n1e3 -2 0.5\n"),
    ("ties between X and Y", "ties\n12\n0.05\n4\n0 0 0\n11 11 0\n0 11 11\n11 0 11\n"),
]


def dumped_run(dump_tool, folder):
    subprocess.run([dump_tool, "dump.bin"], cwd=folder, check=True)
    with open(os.path.join(folder, "dump.bin"), "rb") as f:
        data = f.read()
    n, k = struct.unpack_from("=ii", data, 0)
    (scale,) = struct.unpack_from("=d", data, 8)
    points = array.array("d", data[16:16 + 24 * k])
    grid = array.array("d", data[16 + 24 * k:])
    assert len(grid) == 3 * n ** 3
    return n, k, scale, points, grid


def vtk_order(grid, axis, n):
    """One axis of the dump, [i][j][k] k fastest, in VTK's order: i fastest."""
    base = axis * n ** 3
    out = array.array("d", bytes(8 * n ** 3))
    for i in range(n):
        for j in range(n):
            row = base + (i * n + j) * n
            for k in range(n):
                out[(k * n + j) * n + i] = grid[row + k]
    return out


def larger_of(x, y):
    """What the maps' fourth row shows: X, replaced by Y unless X >= Y."""
    return array.array("d", (a if a >= b else b for a, b in zip(x, y)))


def check(name, text, runner, dump_tool):
    problems = []
    with tempfile.TemporaryDirectory(prefix="axismap-vti-") as folder:
        with open(os.path.join(folder, "Input.txt"), "w", encoding="utf-8") as f:
            f.write(text)
        run = subprocess.run([runner, "--quiet", "--vti", "grid.vti"], cwd=folder, capture_output=True, text=True)
        if run.returncode != 0:
            return ["runner failed: " + run.stderr]
        n, k, scale, points, grid = dumped_run(dump_tool, folder)

        reader = vtk.vtkXMLImageDataReader()
        reader.SetFileName(os.path.join(folder, "grid.vti"))
        reader.Update()
        if reader.GetErrorCode() != 0:
            return ["VTK's reader failed with error code %d" % reader.GetErrorCode()]
        image = reader.GetOutput()

        def expect(what, got, wanted):
            if got != wanted:
                problems.append("%s: got %r, expected %r" % (what, got, wanted))

        expect("dimensions", image.GetDimensions(), (n, n, n))
        expect("origin", image.GetOrigin(), (0.0, 0.0, 0.0))
        expect("spacing", image.GetSpacing(), (1.0, 1.0, 1.0))
        if n > 0:
            expect("extent", image.GetExtent(), (0, n - 1, 0, n - 1, 0, n - 1))

        axes = [vtk_order(grid, axis, n) for axis in range(3)]
        xy = larger_of(axes[0], axes[1])
        expected = {"X": axes[0], "Y": axes[1], "Z": axes[2], "XY": xy, "XYZ": larger_of(xy, axes[2])}
        for array_name, values in expected.items():
            data = image.GetPointData().GetArray(array_name)
            if data is None:
                problems.append("no point array " + array_name)
                continue
            expect(array_name + " type", data.GetDataType(), vtk.VTK_DOUBLE)
            expect(array_name + " points", data.GetNumberOfTuples(), n ** 3)
            if data.GetNumberOfTuples() == n ** 3 and bytes(memoryview(data)) != values.tobytes():
                problems.append(array_name + ": the values differ from the grid")

        fields = image.GetFieldData()
        refs = fields.GetArray("RefPoints")
        expect("RefPoints shape", (refs.GetNumberOfTuples(), refs.GetNumberOfComponents()), (k, 3))
        if k > 0:
            expect("RefPoints", bytes(memoryview(refs)), points.tobytes())
        expect("ErrorScale", struct.pack("=d", fields.GetArray("ErrorScale").GetValue(0)), struct.pack("=d", scale))
        expect("GridSize", fields.GetArray("GridSize").GetValue(0), n)
        expect("Title", fields.GetAbstractArray("Title").GetValue(0), text.split("\n")[0])
    return problems


def main():
    runner, dump_tool = sys.argv[1], sys.argv[2]
    return report((name, check(name, text, runner, dump_tool)) for name, text in CASES)


if __name__ == "__main__":
    sys.exit(main())

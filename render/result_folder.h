// A folder of results as the viewer shows it: the grid of its slice files
// and the reference points of the Input.txt beside them.
#pragma once

#include "output/slice_folder.h"

#include <QString>

#include <vector>

struct TReferencePoint {
    int Number = 0;         // 1, 2, ... in the order of Input.txt
    double X = 0, Y = 0, Z = 0;  // in grid units
    QString Position;       // "(10, 20, 5.5)", the coordinates as the file writes them
    QString Name;           // the rest of its line ("north-west corner"), or ""
};

struct TResultFolder {
    QString Path;  // absolute
    TSliceFolder Slices;
    std::vector<TReferencePoint> Points;
    QString InputNote;  // what to know about the points shown, or ""
};

// Reads the slice files and Input.txt of `path`; never throws.
TResultFolder LoadResultFolder(const QString& path);
// The same, sharing the folder's lock while it reads (core/folder_lock.h),
// so that a run started meanwhile waits instead of failing on a slice file
// held open; while a run holds the lock nothing is read, and the folder is
// Busy. A folder that may not be locked is read as it is.
TResultFolder LoadResultFolderSharing(const QString& path);

// Whether the point lies within half a grid unit of slice k.
bool OnSlice(const TReferencePoint& point, int k);

// Where a message is read: the window's offers its menu, an export's (on
// standard error) names no menu or key.
enum class TViewPlace { Window, Export };

// What the viewer says in place of a view when the folder shows none.
QString NoViewMessage(const TResultFolder& folder, TViewPlace place = TViewPlace::Window);

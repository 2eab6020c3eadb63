// The maps for reports, beside the map picture and never instead of it: the
// same 40 tiles, with what a reader needs to understand them without the
// program at hand: a header (the input's title, grid size, error scale and
// reference point count), the row names, the slice of each column, the
// colour scale and the tiles' axes.
#pragma once

#include "core/work_state.h"

#include <QImage>
#include <QRect>

#include <string>

// `maps` is the drawn map picture (PictureWidth x PictureHeight). Each
// tile's pixels keep their colours; tiles of small grids are enlarged by a
// whole factor so that each grid point is a square of equal pixels. Columns
// whose slice lies beyond the grid are not copied: what the map picture
// holds there is an earlier run's or zero (red, the best colour), so they
// are hatched grey and say "beyond grid N". Needs a QGuiApplication (fonts).
QImage AnnotatedPicture(const QImage& maps, const TWorkState& state, const std::string& title);

// The whole factor tiles of an N x N grid are enlarged by: as large as fits
// the 100-pixel tile of the largest grid.
int AnnotatedTileZoom(int gridSize);

// Where the tile of map row `row` and column `column` lies in the annotated
// picture of an N x N grid: N x zoom pixels square.
QRect AnnotatedTileRect(int row, int column, int gridSize);

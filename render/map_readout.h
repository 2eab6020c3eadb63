// What the maps show, in words: the window's tooltips and the viewer's
// status line say it alike.
#pragma once

#include "app/run_report.h"
#include "output/map_picture.h"

#include <QString>

// A map row's title: "X", ..., "Larger of X and Y", "Largest of X, Y and Z".
QString RowTitle(int row);

// A value as its slice file writes it, without the padding: "0.0500".
QString ValueText(double value);

// "X, slice 8, i 12, j 37: 0.0500"; the rows formed from several axes name
// the values they come from: "Larger of X and Y, slice 8, i 12, j 37: 0.0500
// (X 0.0500, Y 0.0312)", and XYZ with X, Y and Z.
QString CellReadout(int row, int k, int i, int j, const QString& value, const QString& x = {},
                    const QString& y = {}, const QString& z = {});

// The tooltip of picture pixel (x, y): over a tile, its readout and, where
// it does not come from the grid of the last drawing, where it comes from;
// over gaps and labels the column's slice; nothing before the first drawing.
QString PictureTooltip(const TMapRecorder& record, int x, int y);

// START's tooltip: the working folder, the title of the input the last run
// read, its warnings and its failure; before the first run (`lastRun` null),
// the folder and where Input.txt is expected.
QString StartTooltip(const QString& folder, const TRunReport* lastRun);

// Text Qt shows as it is, even where it looks like markup (a title "<b>").
QString PlainTooltip(const QString& text);

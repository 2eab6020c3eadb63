// The error grid as colour maps: four rows of ten tiles with slice labels.
#pragma once

#include "core/work_state.h"
#include "output/map_rows.h"
#include "output/pixel_surface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int MapCellSize = 120;   // each tile sits in the top-left of its cell
inline constexpr int MapColumns = 10;
inline constexpr int MapSliceStep = 4;    // column m shows slice k = 4 * m
inline constexpr int MapLabelLeft = 40;   // label offset inside its column
inline constexpr int MapLabelTop = 500;

// Red for 0 or less (and NaN), blue for 1 or more, a linear ramp between.
TRgb ErrorColor(double x);

// The value from which on a tile pixel is pure blue.
inline constexpr double MapRampEnd = 0.5;

// The colour a tile pixel gets for a stored value: ErrorColor of twice it,
// so 0 or less is red and MapRampEnd or more blue. Throws TArithmeticError when
// doubling a finite value overflows.
TRgb MapColor(double value);

// " 0", " 4", ... "36": the label of column m.
std::string MapLabel(int column);

// Draws all four rows and the labels over whatever the surface holds.
// Throws TArithmeticError when doubling a finite value overflows.
void DrawMaps(const TWorkState& state, PixelSurface& picture);

// Throws the TArithmeticError DrawMaps would throw for the state's values,
// without computing a colour: for a picture nobody keeps.
void CheckMapValues(const TWorkState& state);

// What a tile pixel showed when it was drawn.
struct TDrawnPixel {
    int Row = 0, Column = 0;  // the tile's cell
    int I = 0, J = 0, K = 0;  // the grid cell it shows: (i, j) of slice k
    double Value = 0;         // the value its colour comes from
    double X = 0, Y = 0;      // row 3: the two values it is the larger of
    int Run = 0;              // the drawing that set it: 1, 2, ...
    int GridSize = 0;         // that drawing's grid size
    int LargestGridBefore = 0;  // the largest grid any earlier drawing had
};

// Keeps what the picture shows: a surface that passes every call on to
// `target` unchanged and notes, for each tile pixel set, the values behind
// it. It reads them from `state` at the moment the pixel is set, as the
// drawing does, so the note stays true to the pixel when a later run that
// fails before drawing has changed the state.
class TMapRecorder final : public PixelSurface {
public:
    TMapRecorder(PixelSurface& target, const TWorkState& state);

    // The next drawing is a new one (a new run).
    void BeginDrawing();
    // A run computed the cells of this grid size without drawing them (it
    // failed after computing): later drawings may show its values.
    void NoteComputedGrid(int gridSize);

    void SetPixel(int x, int y, TRgb color) override;
    void DrawText(int x, int y, const std::string& text) override;

    // What the picture pixel (x, y) shows, or nullopt when it is no tile
    // pixel set so far.
    std::optional<TDrawnPixel> At(int x, int y) const;
    // Whether anything has been drawn: the picture exists.
    bool Drawn() const { return !drawings_.empty(); }
    // The last drawing: its number and grid size (0 before any).
    int LatestDrawing() const { return int(drawings_.size()); }
    int LatestGridSize() const { return drawings_.empty() ? 0 : drawings_.back().GridSize; }

private:
    struct TDrawing {
        int GridSize;
        int LargestGridBefore;
    };
    void NoteDrawing();

    PixelSurface& target_;
    const TWorkState& state_;
    std::vector<TDrawing> drawings_;
    bool newDrawing_ = true;
    int largestGrid_ = 0;
    // Per tile pixel, [row][column][i][j]: the value, the drawing (0: none),
    // and for row 3 the X and Y values.
    std::vector<double> values_;
    std::vector<std::uint32_t> drawing_;
    std::vector<double> xy_;
};

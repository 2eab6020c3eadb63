#include "output/map_picture.h"

#include "core/run_error.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TRgb ColorOfStep(int blue)
{
    return TRgb{static_cast<std::uint8_t>(255 - blue), 0, static_cast<std::uint8_t>(blue)};
}

// The ramp takes twice the stored value; a finite value too large to double
// is an overflow, an infinite one simply stays infinite.
double Doubled(double value)
{
    double doubled = 2 * value;
    if (std::isinf(doubled) && !std::isinf(value))
        throw TArithmeticError(TArithmeticKind::Overflow);
    return doubled;
}

// GridSize may hold anything a failed read left there; never draw outside a
// cell or read outside the grid.
int TileSize(const TWorkState& state)
{
    return std::clamp(state.GridSize, 0, MaxGridSize);
}

void DrawTile(const TWorkState& state, PixelSurface& picture, int row, int column)
{
    const int n = TileSize(state);
    const int k = MapSliceStep * column;
    const int left = MapCellSize * column;
    const int top = MapCellSize * row;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            picture.SetPixel(left + i, top + j, MapColor(MapValue(state, row, i, j, k)));
}

constexpr int TileSide = MaxGridSize;  // the largest tile drawn in a cell
constexpr std::size_t TilePixels = std::size_t(PictureRowCount) * MapColumns * TileSide * TileSide;

// The tile pixel (x, y) as DrawTile sets it: pixel (120 m + i, 120 r + j)
// shows cell (i, j) of slice 4 m in row r.
std::optional<TDrawnPixel> TileCellAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= MapColumns * MapCellSize || y >= PictureRowCount * MapCellSize)
        return std::nullopt;
    TDrawnPixel pixel;
    pixel.Column = x / MapCellSize;
    pixel.Row = y / MapCellSize;
    pixel.I = x % MapCellSize;
    pixel.J = y % MapCellSize;
    pixel.K = MapSliceStep * pixel.Column;
    if (pixel.I >= TileSide || pixel.J >= TileSide)
        return std::nullopt;
    return pixel;
}

std::size_t TileIndex(const TDrawnPixel& pixel)
{
    return ((std::size_t(pixel.Row) * MapColumns + std::size_t(pixel.Column)) * TileSide +
            std::size_t(pixel.I)) * TileSide + std::size_t(pixel.J);
}

}  // namespace

TRgb ErrorColor(double x)
{
    if (!(x >= 0))
        x = 0;
    if (x > 1)
        x = 1;
    // 255 * x is exact in extended precision, so the tie rule sees the true
    // product; in double it could round onto a spurious .5. Its whole and
    // fractional parts are exact too, which makes ties to even a comparison.
    long double scaled = 255.0L * x;
    int whole = static_cast<int>(scaled);
    long double fraction = scaled - whole;
    if (fraction > 0.5L || (fraction == 0.5L && whole % 2 != 0))
        ++whole;
    return ColorOfStep(whole);
}

TRgb MapColor(double value) { return ErrorColor(Doubled(value)); }

std::string MapLabel(int column)
{
    std::string digits = std::to_string(MapSliceStep * column);
    return std::string(digits.size() < 2 ? 2 - digits.size() : 0, ' ') + digits;
}

void DrawMaps(const TWorkState& state, PixelSurface& picture)
{
    for (int row = 0; row < PictureRowCount; ++row) {
        for (int column = 0; column < MapColumns; ++column) {
            DrawTile(state, picture, row, column);
            if (row == 0)
                picture.DrawText(MapCellSize * column + MapLabelLeft, MapLabelTop, MapLabel(column));
        }
    }
}

void CheckMapValues(const TWorkState& state)
{
    // The fourth row shows X or Y values of the same cells, which the first
    // two check; which value fails first does not matter, so the cells are
    // read in memory order.
    const int n = TileSize(state);
    for (int row = RowX; row <= RowZ; ++row)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int column = 0; column < MapColumns; ++column)
                    Doubled(MapValue(state, row, i, j, MapSliceStep * column));
}

TMapRecorder::TMapRecorder(PixelSurface& target, const TWorkState& state) : target_(target), state_(state) {}

void TMapRecorder::BeginDrawing() { newDrawing_ = true; }

void TMapRecorder::NoteComputedGrid(int gridSize)
{
    largestGrid_ = std::max(largestGrid_, std::clamp(gridSize, 0, MaxGridSize));
}

void TMapRecorder::NoteDrawing()
{
    if (!newDrawing_)
        return;
    newDrawing_ = false;
    const int grid = TileSize(state_);
    drawings_.push_back({grid, largestGrid_});
    largestGrid_ = std::max(largestGrid_, grid);
}

void TMapRecorder::SetPixel(int x, int y, TRgb color)
{
    target_.SetPixel(x, y, color);
    NoteDrawing();
    const std::optional<TDrawnPixel> cell = TileCellAt(x, y);
    if (!cell)
        return;
    if (values_.empty()) {
        values_.resize(TilePixels);
        drawing_.resize(TilePixels);
        xy_.resize(2 * TilePixels / PictureRowCount);
    }
    const std::size_t index = TileIndex(*cell);
    values_[index] = MapValue(state_, cell->Row, cell->I, cell->J, cell->K);
    drawing_[index] = std::uint32_t(drawings_.size());
    if (cell->Row == RowXY) {
        const std::size_t pair = 2 * (index - (RowXY) * TilePixels / PictureRowCount);
        xy_[pair] = state_.ErrorGrid[AxisX][cell->I][cell->J][cell->K];
        xy_[pair + 1] = state_.ErrorGrid[AxisY][cell->I][cell->J][cell->K];
    }
}

void TMapRecorder::DrawText(int x, int y, const std::string& text)
{
    target_.DrawText(x, y, text);
    NoteDrawing();
}

std::optional<TDrawnPixel> TMapRecorder::At(int x, int y) const
{
    std::optional<TDrawnPixel> pixel = TileCellAt(x, y);
    if (!pixel || values_.empty())
        return std::nullopt;
    const std::size_t index = TileIndex(*pixel);
    if (drawing_[index] == 0)
        return std::nullopt;
    pixel->Value = values_[index];
    pixel->Run = int(drawing_[index]);
    const TDrawing& drawing = drawings_[drawing_[index] - 1];
    pixel->GridSize = drawing.GridSize;
    pixel->LargestGridBefore = drawing.LargestGridBefore;
    if (pixel->Row == RowXY) {
        const std::size_t pair = 2 * (index - (RowXY) * TilePixels / PictureRowCount);
        pixel->X = xy_[pair];
        pixel->Y = xy_[pair + 1];
    }
    return pixel;
}

#include "render/annotated_picture.h"

#include "output/map_picture.h"
#include "render/qimage_surface.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every cell a different value between 0 and 0.6, so that each tile pixel
// has a colour of its own place.
std::unique_ptr<TWorkState> PatternState(int gridSize)
{
    auto state = std::make_unique<TWorkState>();
    state->GridSize = gridSize;
    state->ErrorScale = 0.02;
    state->RefCount = 3;
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < MaxGridSize; ++i)
            for (int j = 0; j < MaxGridSize; ++j)
                for (int k = 0; k < MaxGridSize; ++k)
                    state->ErrorGrid[axis][i][j][k] = ((7 * i + 3 * j + 5 * k + 11 * axis) % 61) / 100.0;
    return state;
}

int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    return dark;
}

// The tiles within the grid keep every pixel of the map picture (small grids
// as squares of equal pixels); around them, the header, names and scale.
TEST(AnnotatedPictureTest, TilesAreTheMapPicturesOwnPixels)
{
    for (int gridSize : {100, 37, 20, 7, 1}) {
        SCOPED_TRACE(gridSize);
        auto state = PatternState(gridSize);
        TQImageSurface maps;
        DrawMaps(*state, maps);
        const QImage annotated = AnnotatedPicture(maps.Image(), *state, "Office, floor 2");
        const int zoom = AnnotatedTileZoom(gridSize);
        EXPECT_EQ(zoom, 100 / gridSize);

        int differing = 0;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; MapSliceStep * column < gridSize && column < MapColumns; ++column) {
                const QRect tile = AnnotatedTileRect(row, column, gridSize);
                ASSERT_EQ(tile.width(), gridSize * zoom);
                ASSERT_TRUE(annotated.rect().contains(tile));
                for (int x = 0; x < tile.width(); ++x)
                    for (int y = 0; y < tile.height(); ++y)
                        differing += annotated.pixel(tile.left() + x, tile.top() + y) !=
                                     maps.Image().pixel(MapCellSize * column + x / zoom, MapCellSize * row + y / zoom);
            }
        }
        EXPECT_EQ(differing, 0);
        // Tiles do not overlap and the annotations lie outside them.
        EXPECT_LT(AnnotatedTileRect(0, 0, gridSize).right(), AnnotatedTileRect(0, 1, gridSize).left());
        const QRect first = AnnotatedTileRect(0, 0, 100);
        EXPECT_GT(DarkPixels(annotated, QRect(0, 0, annotated.width(), first.top() - 22)), 50) << "header";
        EXPECT_GT(DarkPixels(annotated, QRect(0, first.top(), first.left() - 2, 4 * MapCellSize)), 20) << "row names";
        const QRect last = AnnotatedTileRect(3, 9, 100);
        EXPECT_GT(DarkPixels(annotated, QRect(last.right() + 2, first.top(), annotated.width() - last.right() - 2,
                                              4 * MapCellSize)),
                  100)
            << "colour bar and its labels";
    }
}

// A column whose slice lies beyond a small grid shows no colour of the
// ramp: neither the red of a fresh run's zeros (the colour of the best
// values) nor an earlier run's values, but grey hatching that names the grid.
TEST(AnnotatedPictureTest, ColumnsBeyondTheGridAreHatchedGrey)
{
    TQImageSurface maps;
    DrawMaps(*PatternState(100), maps);  // an earlier, larger run left its tiles
    for (bool earlierRun : {false, true}) {
        for (int gridSize : {36, 20, 7, 1}) {
            SCOPED_TRACE(testing::Message() << "grid " << gridSize << (earlierRun ? " after grid 100" : " fresh"));
            auto state = PatternState(gridSize);
            TQImageSurface fresh;
            TQImageSurface& drawn = earlierRun ? maps : fresh;
            DrawMaps(*state, drawn);
            const QImage annotated = AnnotatedPicture(drawn.Image(), *state, "small room");
            const int firstBeyond = (gridSize + MapSliceStep - 1) / MapSliceStep;
            ASSERT_LT(firstBeyond, MapColumns);
            for (int row = 0; row < 4; ++row) {
                for (int column = firstBeyond; column < MapColumns; ++column) {
                    const QRect tile = AnnotatedTileRect(row, column, gridSize);
                    int coloured = 0, hatch = 0, text = 0;
                    for (int y = tile.top(); y <= tile.bottom(); ++y) {
                        for (int x = tile.left(); x <= tile.right(); ++x) {
                            const QRgb pixel = annotated.pixel(x, y);
                            coloured += qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel);
                            hatch += qGray(pixel) > 140 && qGray(pixel) < 200;
                            text += qGray(pixel) < 100;
                        }
                    }
                    EXPECT_EQ(coloured, 0) << "row " << row << ", column " << column;
                    EXPECT_GT(hatch, tile.width() * tile.height() / 20) << "row " << row << ", column " << column;
                    EXPECT_GT(text, 20) << "row " << row << ", column " << column << ": the words";
                }
            }
        }
    }
}

TEST(AnnotatedPictureTest, NoGridLeavesTheTilesEmpty)
{
    auto state = PatternState(0);
    TQImageSurface maps;
    DrawMaps(*state, maps);
    const QImage annotated = AnnotatedPicture(maps.Image(), *state, "");
    EXPECT_TRUE(AnnotatedTileRect(2, 3, 0).isEmpty());
    const QRect cell(AnnotatedTileRect(0, 0, 0).topLeft(), QSize(100, 100));
    EXPECT_EQ(DarkPixels(annotated, cell), 0);
}

}  // namespace

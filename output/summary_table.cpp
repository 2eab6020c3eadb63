/*
 * Builds the CSV text in memory, then passes it to an export file. The box is settled once; each
 * map row's values are then fetched into one buffer, measured slice by slice and finally as a
 * whole. StatisticsOf reorders the span it is given, so the slices must be measured before the
 * whole buffer, or their points would be mixed.
 */
#include "output/summary_table.h"

#include "output/export_file.h"
#include "output/grid_planes.h"
#include "output/map_rows.h"
#include "output/region_statistics.h"
#include "output/shortest_number.h"

#include <span>
#include <vector>

namespace {

// One row's fields after the axis and k.
std::string Fields(const TValueStatistics& statistics, const std::string& threshold)
{
    return StatisticsFields(statistics) + "," + threshold;
}

// The box the table counts: the region within the grid, or the whole grid.
std::optional<TGridBox> CountedBox(int gridSize, const std::optional<TGridBox>& region)
{
    // Tested before the region, so an empty grid gives no box even when a region was asked for.
    if (gridSize <= 0)
        return std::nullopt;
    return region ? ClippedToGrid(*region, gridSize) : WholeGrid(gridSize);
}

}  // namespace

std::string SummaryTable(const TWorkState& state, double threshold, const std::optional<TGridBox>& region)
{
    const std::optional<TGridBox> box = CountedBox(CoveredGridSize(state), region);
    const std::string thresholdText = ShortestNumberText(threshold);
    std::string table = "axis,k,points,min,median,p95,max,share_at_or_below,threshold\n";
    for (int row = 0; row < MapRowCount; ++row) {
        const std::string word = MapRowInfo(row).Word;
        std::vector<double> values = box ? BoxOrderedValues(state, row, *box) : std::vector<double>();
        if (box) {
            // Each slice of the box is one block of Width x Depth values.
            const std::size_t plane = std::size_t(box->Width() * box->Depth());
            for (int k = box->K0; k <= box->K1; ++k) {
                // k is a grid index while the buffer starts at K0: with K0 = 3 and 20 values per
                // slice, k = 5 starts at value 40.
                const auto slice = std::span(values).subspan(std::size_t(k - box->K0) * plane, plane);
                table += word + "," + std::to_string(k) + "," + Fields(StatisticsOf(slice, threshold), thresholdText) +
                         "\n";
            }
        }
        // Without a box the buffer is empty and the row reads like X,all,0,,,,,,0.1.
        table += word + ",all," + Fields(StatisticsOf(values, threshold), thresholdText) + "\n";
    }
    return table;
}

void WriteSummaryTable(const std::string& path, const TWorkState& state, double threshold,
                       const std::optional<TGridBox>& region)
{
    TExportFile file(path);
    file.Write(SummaryTable(state, threshold, region));
    file.Commit();
}

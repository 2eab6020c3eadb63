#include "output/summary_table.h"

#include "output/export_file.h"
#include "output/grid_planes.h"
#include "output/map_rows.h"
#include "output/value_statistics.h"

#include <span>
#include <vector>

namespace {

// One row's fields after the axis and k.
std::string Statistics(std::span<const double> values, double threshold)
{
    return StatisticsFields(StatisticsOf(values, threshold));
}

}  // namespace

std::string SummaryTable(const TWorkState& state, double threshold)
{
    const std::size_t n = std::size_t(CoveredGridSize(state));
    const std::size_t plane = n * n;
    std::string table = "axis,k,points,min,median,p95,max,share_at_or_below\n";
    for (int row = 0; row < MapRowCount; ++row) {
        // Slice k is the block [k * plane, (k + 1) * plane).
        std::vector<double> values = PlaneOrderedValues(state, row);
        for (std::size_t k = 0; k < n; ++k)
            table += MapRowInfo(row).Word + ("," + std::to_string(k)) + "," +
                     Statistics(std::span(values).subspan(k * plane, plane), threshold) + "\n";
        table += MapRowInfo(row).Word + std::string(",all,") + Statistics(values, threshold) + "\n";
    }
    return table;
}

void WriteSummaryTable(const std::string& path, const TWorkState& state, double threshold)
{
    TExportFile file(path);
    file.Write(SummaryTable(state, threshold));
    file.Commit();
}

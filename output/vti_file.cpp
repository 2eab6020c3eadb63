#include "output/vti_file.h"

#include "output/export_file.h"
#include "output/grid_planes.h"
#include "output/map_rows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// Each raw block after the XML is a 64-bit byte count and the bytes.
std::uint64_t BlockSize(std::size_t values) { return sizeof(std::uint64_t) + values * sizeof(double); }

void WriteBlock(TExportFile& file, const double* values, std::size_t count)
{
    const std::uint64_t length = count * sizeof(double);
    file.Write({reinterpret_cast<const char*>(&length), sizeof length});
    if (count > 0)
        file.Write({reinterpret_cast<const char*>(values), std::size_t(length)});
}

std::string Extent(int n)
{
    const std::string last = std::to_string(n - 1);
    return "0 " + last + " 0 " + last + " 0 " + last;
}

std::string AppendedArray(const char* name, int components, std::size_t tuples, std::uint64_t offset,
                          const char* indent)
{
    return std::string(indent) + "<DataArray type=\"Float64\" Name=\"" + name + "\" NumberOfComponents=\"" +
           std::to_string(components) + "\" NumberOfTuples=\"" + std::to_string(tuples) +
           "\" format=\"appended\" offset=\"" + std::to_string(offset) + "\"/>\n";
}

// A string array in ASCII holds each byte as a number and ends the string
// with 0; any byte of the title is safe this way.
std::string TitleArray(const std::string& title)
{
    std::string numbers;
    for (char byte : title)
        numbers += std::to_string(int(static_cast<signed char>(byte))) + " ";
    return "      <Array type=\"String\" Name=\"Title\" NumberOfTuples=\"1\" format=\"ascii\">" + numbers +
           "0</Array>\n";
}

struct TLayout {
    int N;
    std::size_t PointCount, RefCount;
};

std::string Header(const TWorkState& state, const std::string& title, const TLayout& layout)
{
    static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
    const char* byteOrder = std::endian::native == std::endian::little ? "LittleEndian" : "BigEndian";
    std::uint64_t offset = 0;
    auto next = [&](std::size_t values) {
        const std::uint64_t at = offset;
        offset += BlockSize(values);
        return at;
    };
    std::string xml = std::string("<?xml version=\"1.0\"?>\n") +
                      "<VTKFile type=\"ImageData\" version=\"1.0\" byte_order=\"" + byteOrder +
                      "\" header_type=\"UInt64\">\n"
                      "  <ImageData WholeExtent=\"" + Extent(layout.N) +
                      "\" Origin=\"0 0 0\" Spacing=\"1 1 1\" Direction=\"1 0 0 0 1 0 0 0 1\">\n"
                      "    <FieldData>\n";
    xml += AppendedArray("RefPoints", 3, layout.RefCount, next(3 * layout.RefCount), "      ");
    xml += AppendedArray("ErrorScale", 1, 1, next(1), "      ");
    xml += "      <DataArray type=\"Int32\" Name=\"GridSize\" NumberOfTuples=\"1\" format=\"ascii\">" +
           std::to_string(state.GridSize) + "</DataArray>\n";
    xml += TitleArray(title);
    xml += "    </FieldData>\n"
           "    <Piece Extent=\"" + Extent(layout.N) + "\">\n"
           "      <PointData Scalars=\"XY\">\n";
    for (int row = 0; row < MapRowCount; ++row)
        xml += AppendedArray(MapRowInfo(row).Word, 1, layout.PointCount, next(layout.PointCount), "        ");
    xml += "      </PointData>\n"
           "      <CellData/>\n"
           "    </Piece>\n"
           "  </ImageData>\n"
           "  <AppendedData encoding=\"raw\">\n   _";
    return xml;
}

}  // namespace

void WriteVtiFile(const std::string& path, const TWorkState& state, const std::string& title)
{
    const int n = CoveredGridSize(state);
    const TLayout layout{n, std::size_t(n) * std::size_t(n) * std::size_t(n),
                         std::size_t(std::clamp(state.RefCount, 0, MaxRefPoints))};
    TExportFile file(path);
    file.Write(Header(state, title, layout));

    std::vector<double> refPoints;
    for (std::size_t s = 0; s < layout.RefCount; ++s)
        refPoints.insert(refPoints.end(), state.RefPoints[s].Pos.begin(), state.RefPoints[s].Pos.end());
    WriteBlock(file, refPoints.data(), refPoints.size());
    WriteBlock(file, &state.ErrorScale, 1);
    for (int row = 0; row < MapRowCount; ++row) {
        const std::vector<double> values = PlaneOrderedValues(state, row);
        WriteBlock(file, values.data(), values.size());
    }
    file.Write("\n  </AppendedData>\n</VTKFile>\n");
    file.Commit();
}

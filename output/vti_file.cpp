/*
 * Writes VTK ImageData files as XML followed by raw blocks of doubles. TVtiDocument gathers both
 * parts: AddArray puts an element with its byte offset into the XML and queues the matching block,
 * and Write sends the blocks out in that same order, which is what makes the offsets true. The two
 * public functions build their documents through it, one from the work state and one from ready
 * arrays. The document holds only pointers to the values, so their owners must outlive Write.
 */
#include "output/vti_file.h"

#include "output/export_file.h"
#include "output/grid_planes.h"
#include "output/map_rows.h"
#include "output/shortest_number.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// The XML of an ImageData file and the raw blocks appended after it, each
// a 64-bit byte count and the bytes, with the offsets the XML names.
class TVtiDocument {
public:
    // The file's opening up to the ImageData element.
    TVtiDocument(const std::string& extent, const std::string& origin, const std::string& spacing)
    {
        // The header can name only these two byte orders, so a machine with any other must fail to
        // compile.
        static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
        const char* byteOrder = std::endian::native == std::endian::little ? "LittleEndian" : "BigEndian";
        // UInt64 here has to match the type of the length that Write puts before each block. The
        // ImageData element stays open until Write closes it.
        xml_ = std::string("<?xml version=\"1.0\"?>\n") + "<VTKFile type=\"ImageData\" version=\"1.0\" byte_order=\"" +
               byteOrder + "\" header_type=\"UInt64\">\n" + "  <ImageData WholeExtent=\"" + extent +
               "\" Origin=\"" + origin + "\" Spacing=\"" + spacing + "\" Direction=\"1 0 0 0 1 0 0 0 1\">\n";
    }

    void Add(const std::string& xml) { xml_ += xml; }

    // A Float64 array whose values follow in the appended data.
    void AddArray(const char* name, int components, std::size_t tuples, const double* values, const char* indent)
    {
        const std::size_t count = std::size_t(components) * tuples;
        xml_ += std::string(indent) + "<DataArray type=\"Float64\" Name=\"" + name + "\" NumberOfComponents=\"" +
                std::to_string(components) + "\" NumberOfTuples=\"" + std::to_string(tuples) +
                "\" format=\"appended\" offset=\"" + std::to_string(offset_) + "\"/>\n";
        blocks_.push_back({values, count});
        // Offsets count from the first byte of appended data, and each block takes 8 bytes for its
        // length plus 8 per value. Two reference points make 6 values, or 56 bytes, so the array
        // after them starts at 56.
        offset_ += sizeof(std::uint64_t) + count * sizeof(double);
    }

    void Write(const std::string& path) const
    {
        TExportFile file(path);
        file.Write(xml_);
        // The underscore marks where the raw data begins, and offset 0 is the byte right after it.
        // Anything put between it and the first block would shift every array.
        file.Write("  </ImageData>\n  <AppendedData encoding=\"raw\">\n   _");
        for (const TBlock& block : blocks_) {
            // The length counts bytes, not values, and leaves out its own 8 bytes.
            const std::uint64_t length = block.Count * sizeof(double);
            file.Write({reinterpret_cast<const char*>(&length), sizeof length});
            // An empty array still has its length of 0 written, since AddArray counted those 8
            // bytes; leaving it out would misplace the blocks that follow.
            if (block.Count > 0)
                file.Write({reinterpret_cast<const char*>(block.Values), std::size_t(length)});
        }
        file.Write("\n  </AppendedData>\n</VTKFile>\n");
        file.Commit();
    }

private:
    struct TBlock {
        // Borrowed from whoever called AddArray; the memory must not move or be freed before Write
        // returns.
        const double* Values;
        std::size_t Count;
    };
    std::string xml_;
    std::vector<TBlock> blocks_;
    std::uint64_t offset_ = 0;
};

std::string Extent(const std::array<int, 3>& points)
{
    // Extents name the first and last index, not a count: 5 points per axis give "0 4 0 4 0 4",
    // and 0 points give "0 -1", an empty range.
    std::string extent;
    for (int c = 0; c < 3; ++c)
        extent += (c > 0 ? " 0 " : "0 ") + std::to_string(points[c] - 1);
    return extent;
}

// A string array in ASCII holds each byte as a number and ends the string
// with 0; any byte of the title is safe this way.
std::string TitleArray(const std::string& title)
{
    std::string numbers;
    // The cast gives the same numbers whether plain char is signed or not: byte 0xC3 becomes -61
    // on every platform.
    for (char byte : title)
        numbers += std::to_string(int(static_cast<signed char>(byte))) + " ";
    return "      <Array type=\"String\" Name=\"Title\" NumberOfTuples=\"1\" format=\"ascii\">" + numbers +
           "0</Array>\n";
}

std::string PieceOpening(const std::string& extent, const char* scalars)
{
    return "    <Piece Extent=\"" + extent + "\">\n      <PointData Scalars=\"" + scalars + "\">\n";
}

const char* const PieceClosing = "      </PointData>\n      <CellData/>\n    </Piece>\n";

}  // namespace

void WriteVtiFile(const std::string& path, const TWorkState& state, const std::string& title)
{
    const int n = CoveredGridSize(state);
    const std::size_t pointCount = std::size_t(n) * std::size_t(n) * std::size_t(n);
    // Bounds the count before it is used as an index: a negative one becomes 0, a larger one
    // MaxRefPoints.
    const std::size_t refCount = std::size_t(std::clamp(state.RefCount, 0, MaxRefPoints));
    std::vector<double> refPoints;
    for (std::size_t s = 0; s < refCount; ++s)
        refPoints.insert(refPoints.end(), state.RefPoints[s].Pos.begin(), state.RefPoints[s].Pos.end());
    // All rows are filled before the first AddArray takes a pointer, so later growth of the
    // vectors cannot leave the document pointing at old memory.
    std::vector<std::vector<double>> rows;
    for (int row = 0; row < MapRowCount; ++row)
        rows.push_back(PlaneOrderedValues(state, row));

    const std::string extent = Extent({n, n, n});
    TVtiDocument document(extent, "0 0 0", "1 1 1");
    document.Add("    <FieldData>\n");
    document.AddArray("RefPoints", 3, refCount, refPoints.data(), "      ");
    document.AddArray("ErrorScale", 1, 1, &state.ErrorScale, "      ");
    // This is the size as the state holds it, whereas the extent and the arrays use n from
    // CoveredGridSize.
    document.Add("      <DataArray type=\"Int32\" Name=\"GridSize\" NumberOfTuples=\"1\" format=\"ascii\">" +
                 std::to_string(state.GridSize) + "</DataArray>\n");
    document.Add(TitleArray(title));
    document.Add("    </FieldData>\n");
    // The piece covers the whole extent, and XY is named as the active scalar array.
    document.Add(PieceOpening(extent, "XY"));
    for (int row = 0; row < MapRowCount; ++row)
        document.AddArray(MapRowInfo(row).Word, 1, pointCount, rows[std::size_t(row)].data(), "        ");
    document.Add(PieceClosing);
    document.Write(path);
}

void WriteVtiImage(const std::string& path, const TVtiImage& image)
{
    const std::string extent = Extent(image.Points);
    const std::size_t pointCount =
        std::size_t(image.Points[0]) * std::size_t(image.Points[1]) * std::size_t(image.Points[2]);
    std::string origin;
    for (int c = 0; c < 3; ++c)
        origin += (c > 0 ? " " : "") + ShortestNumberText(image.Origin[c]);
    const std::string spacing = ShortestNumberText(image.Spacing);
    TVtiDocument document(extent, origin, spacing + " " + spacing + " " + spacing);
    document.Add(PieceOpening(extent, image.Arrays.empty() ? "" : image.Arrays.front().Name.c_str()));
    // The tuple count is the smaller of the box's points and the array's length, so Write never
    // reads past the end of Values; surplus values are left out.
    for (const TVtiPointArray& array : image.Arrays)
        document.AddArray(array.Name.c_str(), 1, std::min(pointCount, array.Values.size()), array.Values.data(),
                          "        ");
    document.Add(PieceClosing);
    document.Write(path);
}

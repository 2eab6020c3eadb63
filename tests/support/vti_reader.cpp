/*
 * Reads the whole file into memory, finds the XML header by plain text search and copies the
 * arrays out of the raw block behind it. ReadVtiFile takes the extent, origin and spacing first,
 * then goes through the arrays inside PointData, with Attribute locating each text and ReadNumbers
 * converting it. The first thing found not to fit ends the read with a reason and no partial
 * result.
 */
#include "support/vti_reader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The value of attribute `name` in the first element starting with `tag`
// at or after `from`.
std::optional<std::string> Attribute(const std::string& xml, const std::string& tag, const std::string& name,
                                     std::size_t from = 0)
{
    const std::size_t element = xml.find("<" + tag, from);
    if (element == std::string::npos)
        return std::nullopt;
    const std::size_t end = xml.find('>', element);
    // The leading space keeps the name from matching the end of a longer attribute name, and a hit
    // behind the closing bracket belongs to a later element.
    const std::size_t at = xml.find(" " + name + "=\"", element);
    if (at == std::string::npos || at > end)
        return std::nullopt;
    const std::size_t value = at + name.size() + 3;
    return xml.substr(value, xml.find('"', value) - value);
}

// Fails when the text is absent or has fewer than N numbers, possibly with `out` partly filled;
// further text is ignored.
template <typename T, std::size_t N>
bool ReadNumbers(const std::optional<std::string>& text, std::array<T, N>& out)
{
    if (!text)
        return false;
    std::istringstream in(*text);
    for (T& value : out)
        if (!(in >> value))
            return false;
    return true;
}

}  // namespace

std::optional<TVtiRead> ReadVtiFile(const std::string& path, std::string& why)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string data = bytes.str();
    if (!file || data.empty()) {
        why = "cannot read " + path;
        return std::nullopt;
    }
    const std::size_t appended = data.find("<AppendedData encoding=\"raw\">");
    const std::size_t start = appended == std::string::npos ? appended : data.find('_', appended);
    if (start == std::string::npos) {
        why = "no raw appended data";
        return std::nullopt;
    }
    // Cut off before the raw bytes, which could otherwise match a search by chance.
    const std::string xml = data.substr(0, appended);
    TVtiRead vti;
    if (!ReadNumbers(Attribute(xml, "ImageData", "WholeExtent"), vti.WholeExtent) ||
        !ReadNumbers(Attribute(xml, "ImageData", "Origin"), vti.Origin) ||
        !ReadNumbers(Attribute(xml, "ImageData", "Spacing"), vti.Spacing)) {
        why = "no extent, origin or spacing";
        return std::nullopt;
    }
    const std::size_t pointData = xml.find("<PointData");
    const std::size_t pointDataEnd = xml.find("</PointData>");
    // npos is the largest size, so the comparison also ends the loop when no array is left or
    // there is no PointData, which yields an empty map.
    for (std::size_t at = xml.find("<DataArray", pointData); at < pointDataEnd; at = xml.find("<DataArray", at + 1)) {
        const std::optional<std::string> name = Attribute(xml, "DataArray", "Name", at);
        const std::optional<std::string> type = Attribute(xml, "DataArray", "type", at);
        std::array<std::uint64_t, 1> offset = {};
        if (!name || type != "Float64" || !ReadNumbers(Attribute(xml, "DataArray", "offset", at), offset)) {
            why = "a point array without name, Float64 type or offset";
            return std::nullopt;
        }
        // Offsets count from the byte after the underscore. There a 64-bit byte count precedes the
        // values, so three doubles have length 24 and occupy 32 bytes.
        const std::size_t block = start + 1 + offset[0];
        std::uint64_t length = 0;
        if (block + sizeof length > data.size()) {
            why = "the array " + *name + " lies beyond the file";
            return std::nullopt;
        }
        std::memcpy(&length, data.data() + block, sizeof length);
        if (length % sizeof(double) != 0 || block + sizeof length + length > data.size()) {
            why = "the array " + *name + " has a bad length";
            return std::nullopt;
        }
        std::vector<double>& values = vti.PointArrays[*name];
        values.resize(length / sizeof(double));
        std::memcpy(values.data(), data.data() + block + sizeof length, length);
    }
    return vti;
}

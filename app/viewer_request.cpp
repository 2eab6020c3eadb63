/*
 * Turns a list of arguments into a single line and back, and builds the list that asks for a given
 * view. Blanks separate arguments, so a blank inside one is escaped, as is the percent sign that
 * starts an escape. The reader takes only the spelling the writer produces, so both must share
 * Plain and the upper-case Hex digits: a change to either changes which lines are accepted.
 */
#include "app/viewer_request.h"

#include <algorithm>

namespace {

constexpr std::string_view RequestWord = "axismap-view-request";
constexpr char Hex[] = "0123456789ABCDEF";

// Letters, digits and the punctuation of paths and options travel as they
// are, which keeps a request readable in a trace.
bool Plain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-_./,:=+~").find(char(c)) != std::string_view::npos;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;  // lower case is not written, so it is not read either
}

std::optional<std::string> Decoded(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '%') {
            if (!Plain(static_cast<unsigned char>(c)))
                return std::nullopt;
            out += c;
            continue;
        }
        // An escape needs three characters, the percent sign and two digits, so a cut one such as
        // "%4" at the end is refused before the digits are read.
        if (text.size() - at < 3)
            return std::nullopt;
        const int high = HexValue(text[at + 1]), low = HexValue(text[at + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const auto byte = static_cast<unsigned char>(high * 16 + low);
        // "%20" gives 2 * 16 + 0 = 32, a blank, and passes; "%41" gives 'A', which the writer
        // sends as it is, and is refused.
        if (Plain(byte))
            return std::nullopt;  // one spelling per argument
        out += static_cast<char>(byte);
        at += 2;
    }
    return out;
}

}  // namespace

std::string ViewerRequestLine(const std::vector<std::string>& arguments)
{
    std::string line(RequestWord);
    for (const std::string& argument : arguments) {
        line += ' ';
        for (const char c : argument) {
            // Made unsigned first, so that bytes from 128 up give a shift result of 0 to 15 as
            // index into Hex. A newline (10) becomes "%0A".
            const auto byte = static_cast<unsigned char>(c);
            if (Plain(byte)) {
                line += c;
            } else {
                line += '%';
                line += Hex[byte >> 4];
                line += Hex[byte & 15];
            }
        }
    }
    return line + '\n';
}

std::optional<std::vector<std::string>> ReadViewerRequestLine(std::string_view line)
{
    if (line.size() > MaxViewerRequestBytes)
        return std::nullopt;
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (line.substr(0, RequestWord.size()) != RequestWord)
        return std::nullopt;
    line.remove_prefix(RequestWord.size());
    std::vector<std::string> arguments;
    while (!line.empty()) {
        // Also refuses a line whose first word merely begins with the request word.
        if (line.front() != ' ')
            return std::nullopt;
        line.remove_prefix(1);
        // The last argument has no blank after it, so npos is cut to the length left. Two blanks
        // in a row, or one at the end, stand for an empty argument, just as the writer sends it.
        const std::size_t end = std::min(line.find(' '), line.size());
        std::optional<std::string> argument = Decoded(line.substr(0, end));
        if (!argument)
            return std::nullopt;
        arguments.push_back(std::move(*argument));
        line.remove_prefix(end);
    }
    return arguments;
}

std::vector<std::string> ViewerRequestArguments(const std::string& folder, const TViewerCommandLine& line)
{
    std::vector<std::string> arguments{folder};
    if (line.Row) {
        arguments.push_back("--axis");
        arguments.push_back(AxisOption(*line.Row));
    }
    // Tests whether a slice was given, not its value, so slice 0 is sent too.
    if (line.Slice) {
        arguments.push_back("--slice");
        arguments.push_back(std::to_string(*line.Slice));
    }
    if (line.Zoom) {
        arguments.push_back("--zoom");
        arguments.push_back(std::to_string(*line.Zoom));
    }
    return arguments;
}

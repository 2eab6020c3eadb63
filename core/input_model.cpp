/*
 * Converts between anchor names and the text after a point's numbers, and lists an input's tokens
 * in the order the reader counts them.
 */
#include "core/input_model.h"

#include "core/text_reader.h"

namespace {

// Unsigned, so that bytes from 128 up, as in UTF-8 names, are not negative and taken for blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Blanks before the name, so that it stands apart from the numbers.
constexpr const char* NameGap = "   ";

}  // namespace

std::string PointName(const TInputPoint& point)
{
    const std::string& text = point.Rest.Text;
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

TInputLineRest RestNaming(const std::string& name)
{
    TInputPoint named;
    named.Rest.Text = name;
    std::string shown = PointName(named);
    if (shown.empty())
        return {};
    for (char& c : shown)
        if (c == '\n' || c == '\r' || static_cast<unsigned char>(c) == EndOfFileMark)
            c = ' ';
    // The 3 is NameGap's length: a name keeps at most 4093 bytes, since a rest above 4096 would be
    // read back as cut.
    if (shown.size() + 3 > TInput::RestLimit)
        shown.resize(TInput::RestLimit - 3);
    return {NameGap + shown, false};
}

std::vector<TInputValue> InputValues(const TInput& input)
{
    // The pointers lead into `input`, so it must outlive the list with its Points unchanged.
    std::vector<TInputValue> values = {
        {&input.GridSizeToken, true}, {&input.ErrorScaleToken, false}, {&input.RefCountToken, true}};
    for (const TInputPoint& point : input.Points)
        for (const TInputToken& coordinate : point.Tokens)
            values.push_back({&coordinate, false});
    return values;
}

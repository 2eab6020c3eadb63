#include "app/input_loading.h"

#include "app/failure_context.h"
#include "core/input_file.h"
#include "core/run_error.h"

#include <cstdint>
#include <filesystem>

namespace {

// Far more than a title, fifty anchors and notes after them: a run reads a
// file of any size, but a window is not held for minutes by a wrong one.
constexpr std::uintmax_t InputLimit = std::uintmax_t(64) << 20;

}  // namespace

TOutcome<TInput> LoadInput(const std::string& folder)
{
    const std::string path = (std::filesystem::path(folder) / InputFileName).string();
    std::error_code unknown;
    if (std::filesystem::is_regular_file(path, unknown) && std::filesystem::file_size(path, unknown) > InputLimit &&
        !unknown)
        return Problem(std::string(InputFileName) +
                       ": more than 64 MB, far more than a title, 50 points and notes need; not read");
    TInputReading reading = ReadInputFile(path);
    if (!reading.Failure)
        return std::move(reading.Input);
    try {
        std::rethrow_exception(reading.Failure);
    } catch (const std::exception& error) {
        const std::string where = ReadingWhere(reading, error, path, folder);
        return Problem(where.empty() ? std::string(InputFileName) + ": " + WithFullStop(error.what()) : where);
    }
}

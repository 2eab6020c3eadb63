/*
 * Reads one folder's input and, when the reader has stored an exception, rethrows it here to turn
 * it into a one-line Problem.
 */
#include "app/input_loading.h"

#include "app/failure_context.h"
#include "core/input_file.h"
#include "core/run_error.h"

#include <filesystem>

TOutcome<TInput> LoadInput(const std::string& folder)
{
    const std::string path = (std::filesystem::path(folder) / InputFileName).string();
    TInputReading reading = ReadInputFile(path);
    // A member is not moved on return by itself, hence the std::move.
    if (!reading.Failure)
        return std::move(reading.Input);
    try {
        std::rethrow_exception(reading.Failure);
    } catch (const std::exception& error) {
        const std::string where = ReadingWhere(reading, error, path, folder);
        return Problem(where.empty() ? std::string(InputFileName) + ": " + WithFullStop(error.what()) : where);
    }
}

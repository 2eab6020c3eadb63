// Inputs shared by the benchmarks, so their figures compare like with like.
#pragma once

#include "core/work_state.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <stdlib.h>

// Reference points spread through the grid, the same ones for every
// benchmark that asks for this grid size and count.
inline TWorkState& StateFor(int gridSize, int refCount)
{
    static const std::unique_ptr<TWorkState> state = std::make_unique<TWorkState>();
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> coordinate(0, gridSize);
    state->GridSize = gridSize;
    state->ErrorScale = 0.02;
    state->RefCount = refCount;
    for (int s = 0; s < refCount; ++s)
        state->RefPoints[s].Pos = {coordinate(rng), coordinate(rng), coordinate(rng)};
    return *state;
}

// The bytes of a grid-100 set of slice files: 300 files of 10,000 lines.
inline constexpr std::int64_t SliceBytesGrid100 = 300LL * 10000 * 17;

// A grid-100 work state of random values below the cap, and a scratch folder
// made the working folder for its files while it lives.
class TGrid100Folder {
public:
    TGrid100Folder() : work_(std::make_unique<TWorkState>()), previous_(std::filesystem::current_path())
    {
        work_->GridSize = 100;
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> value(0.05, 99.999);
        for (auto& axis : work_->ErrorGrid)
            for (auto& plane : axis)
                for (auto& row : plane)
                    for (double& cell : row)
                        cell = value(random);
        std::string pattern = (std::filesystem::temp_directory_path() / "axismap-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern;
        std::filesystem::current_path(folder_);
    }
    ~TGrid100Folder()
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    TGrid100Folder(const TGrid100Folder&) = delete;
    TGrid100Folder& operator=(const TGrid100Folder&) = delete;

    const TWorkState& Work() const { return *work_; }
    std::string Path() const { return folder_.string(); }

private:
    std::unique_ptr<TWorkState> work_;
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

#include "core/work_state.h"

#include "core/run_error.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include <sys/mman.h>

namespace {

void CheckLimit(std::int32_t value, int limit, const char* what)
{
    if (value > limit)
        throw TLimitError(std::string(what) + " " + std::to_string(value) +
                          " is above the limit of " + std::to_string(limit));
}

}  // namespace

void CheckGridSize(std::int32_t gridSize) { CheckLimit(gridSize, MaxGridSize, "Grid size"); }

void CheckRefCount(std::int32_t refCount)
{
    CheckLimit(refCount, MaxRefPoints, "Reference point count");
}

namespace {

// The 24 MB grid lives on huge pages where the system offers them: a run
// that fills it would otherwise stop for thousands of page faults. Fresh
// anonymous memory reads as zeros, which is the work state's initial content
// but for its three parameters, so only those are written: start-up touches
// no page of the grid, and a small run faults in only the pages it writes.
TWorkState* CreateProgramState()
{
    static_assert(std::is_aggregate_v<TWorkState> && std::is_trivially_destructible_v<TWorkState>);
    constexpr std::size_t HugePage = std::size_t{2} << 20;
    const std::size_t size = sizeof(TWorkState) + HugePage;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return new TWorkState();
    auto aligned = (reinterpret_cast<std::uintptr_t>(memory) + HugePage - 1) & ~(HugePage - 1);
    madvise(reinterpret_cast<void*>(aligned), sizeof(TWorkState) & ~(HugePage - 1), MADV_HUGEPAGE);
    // Beginning the life of a byte array there creates the work state in it
    // (an aggregate of plain data) without writing a byte.
    void* storage = new (reinterpret_cast<void*>(aligned)) std::byte[sizeof(TWorkState)];
    TWorkState* state = std::launder(static_cast<TWorkState*>(storage));
    state->GridSize = InitialGridSize;
    state->ErrorScale = InitialErrorScale;
    state->RefCount = InitialRefCount;
    return state;
}

}  // namespace

TWorkState& WorkState()
{
    // Lives as long as the program; never freed.
    static TWorkState& state = *CreateProgramState();
    return state;
}

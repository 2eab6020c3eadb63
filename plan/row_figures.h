// The figures of every map row over an evaluator's region at once, fast
// enough to follow a dragged anchor: two passes over the stored axis
// errors instead of one sort, or one selection, per row.
#pragma once

#include "output/map_rows.h"
#include "plan/evaluator.h"
#include "plan/figures.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

using TRowFigures = std::array<TFigures, MapRowCount>;

// Equal to FiguresOf(row, values, threshold) for each row's values over
// the region, bit for bit. On `threads` threads (0: the machine's cores).
TRowFigures AllRowFigures(const TEvaluator& evaluator, double threshold, int threads = 0);

// The same, keeping its counters between calls: what follows a drag asks
// for the figures again and again, and a fresh megabyte of counters each
// time costs more than counting.
class TRowFiguresCounter {
public:
    explicit TRowFiguresCounter(int threads = 0);
    TRowFigures Of(const TEvaluator& evaluator, double threshold);

    // The least and the largest bucket of a row's values in a tile.
    struct TTileRange {
        std::uint32_t Least, Largest;
    };

private:
    struct TPart;
    std::vector<std::shared_ptr<TPart>> parts_;
    std::vector<TTileRange> ranges_;  // tile * MapRowCount + row
};

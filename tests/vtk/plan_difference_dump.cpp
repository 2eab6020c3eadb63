// Test tool: pairs of layouts for the check of axismap-plan compare --vti
// with VTK's own reader. `plan_difference_dump CASE FOLDER` writes the
// folders FOLDER/A and FOLDER/B of case CASE for the planner to compare,
// and FOLDER/expected.bin: B - A computed apart from the planner, by the
// kernel, as raw bytes in the machine's order: int32 points along x, y and
// z, the origin (3 doubles), the spacing, then the arrays X, Y, Z, XY and
// XYZ with i fastest. With no arguments it prints the number of cases.
#include "support/plan_difference_cases.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char** argv)
{
    const std::vector<TDifferenceCase>& cases = DifferenceCases();
    if (argc == 1) {
        std::printf("%zu\n", cases.size());
        return 0;
    }
    const int n = argc == 3 ? std::atoi(argv[1]) : -1;
    if (n < 0 || std::size_t(n) >= cases.size()) {
        std::fprintf(stderr, "usage: plan_difference_dump [CASE FOLDER]\n");
        return 2;
    }
    try {
        const TDifferenceCase& c = cases[std::size_t(n)];
        WriteDifferenceFolders(c, argv[2]);
        const TKernelDifference expected = KernelDifference(c);
        std::FILE* out = std::fopen((std::string(argv[2]) + "/expected.bin").c_str(), "wb");
        if (out == nullptr)
            return 1;
        for (int points : expected.Points) {
            const std::int32_t count = points;
            std::fwrite(&count, sizeof count, 1, out);
        }
        std::fwrite(expected.Origin.data(), sizeof(double), 3, out);
        std::fwrite(&expected.Step, sizeof expected.Step, 1, out);
        for (const std::vector<double>& row : expected.Rows)
            std::fwrite(row.data(), sizeof(double), row.size(), out);
        return std::fclose(out) == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plan_difference_dump: %s\n", error.what());
        return 1;
    }
}

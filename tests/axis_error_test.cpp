// The axis error kernel: worked examples and edges, run on both the literal
// and the fast kernel, and a property test holding the fast kernel to the
// literal one bit for bit.
#include "core/axis_error/axis_error.h"
#include "core/run_error.h"
#include "support/same_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Stored when an axis has no spread or its quotient exceeds 99.999. It lies above that bound
// itself, so a cell holding it cannot be a quotient that was kept.
constexpr double Capped = 99.9999;
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Fills in just the input: the scale, the sizes and each point's Pos. The points must fit the
// fixed table RefPoints. RefCount follows from their number; a test that needs another count sets
// it afterwards.
std::unique_ptr<TWorkState> MakeState(int gridSize, double errorScale,
                                      const std::vector<TPoint3>& points)
{
    auto state = std::make_unique<TWorkState>();
    state->GridSize = gridSize;
    state->ErrorScale = errorScale;
    state->RefCount = static_cast<int>(points.size());
    for (size_t s = 0; s < points.size(); ++s)
        state->RefPoints[s].Pos = points[s];
    return state;
}

// 0.02 / 0.4 in extended precision rounds to one ulp below the double 0.05.
constexpr double TwoHundredthsOverFourTenths = 0x1.9999999999999p-5;

// ---------------------------------------------------------------------------
// Worked examples and edges, for each kernel.

enum class TKernelKind { Literal, Fast };

// Each TEST_P below runs once per kernel, so an expectation written once binds both.
class KernelTest : public testing::TestWithParam<TKernelKind> {
protected:
    // The fast side goes through ComputeErrorGrid, the entry that takes no instruction set or
    // thread count; FastKernelTest further down picks those itself.
    void Run(TWorkState& state) const
    {
        if (GetParam() == TKernelKind::Literal)
            ComputeErrorGridLiteral(state);
        else
            ComputeErrorGrid(state);
    }

    // The error message of a run, or "" if it succeeds.
    std::string RunForError(TWorkState& state) const
    {
        // Catches arithmetic errors alone: an exception of another type passes through and fails
        // the test instead of being taken for a message.
        try {
            Run(state);
        } catch (const TArithmeticError& error) {
            return error.what();
        }
        return "";
    }
};

// The last argument names the instances, which would otherwise be numbered, so that a failing test
// reads Literal or Fast. GoogleTest needs these names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Kernels, KernelTest,
                         testing::Values(TKernelKind::Literal, TKernelKind::Fast),
                         [](const testing::TestParamInfo<TKernelKind>& info) {
                             return info.param == TKernelKind::Literal ? "Literal" : "Fast";
                         });

// Seen from (5, 0, 0) both points have Dist 1 and the X directions -0.2 and 0.2, a spread of 0.4.
// Seen from (0, 0, 0) the first one coincides with the grid point.
const std::vector<TPoint3> TwoOnXAxis = {{0, 0, 0}, {10, 0, 0}};

TEST_P(KernelTest, MidpointBetweenTwoPointsSeesFullSpreadAlongX)
{
    // Six is the smallest grid that has the index 5 of the midpoint. Y and Z have no spread there,
    // hence the cap on both.
    auto state = MakeState(6, 0.02, TwoOnXAxis);
    Run(*state);
    EXPECT_TRUE(SameBits(state->ErrorGrid[AxisX][5][0][0], TwoHundredthsOverFourTenths));
    EXPECT_EQ(state->ErrorGrid[AxisY][5][0][0], Capped);
    EXPECT_EQ(state->ErrorGrid[AxisZ][5][0][0], Capped);
}

// The coinciding point counts as 0.04 on each axis against (0.2, 0, 0) for the other. The spreads
// are 0.16, 0.04 and 0.04, so 0.02 over them gives 0.125, 0.5 and 0.5.
TEST_P(KernelTest, CoincidingPointGetsFixedDirections)
{
    auto state = MakeState(1, 0.02, TwoOnXAxis);
    Run(*state);
    EXPECT_TRUE(SameBits(state->ErrorGrid[AxisX][0][0][0], 0x1p-3));
    EXPECT_TRUE(SameBits(state->ErrorGrid[AxisY][0][0][0], 0x1p-1));
    EXPECT_TRUE(SameBits(state->ErrorGrid[AxisZ][0][0][0], 0x1p-1));
    // The scratch fields hold the last (here the only) grid point's values.
    EXPECT_EQ(state->GridPoint, (TPoint3{0, 0, 0}));
    // Dist stays 0 for the coinciding point; the fixed directions stand in for a division by it.
    EXPECT_EQ(state->RefPoints[0].Dist, 0);
    EXPECT_EQ(state->RefPoints[0].Dir, (TPoint3{0.04, 0.04, 0.04}));
    EXPECT_EQ(state->RefPoints[1].Dist, 2);
    EXPECT_EQ(state->RefPoints[1].Dir, (TPoint3{0.2, 0, 0}));
}

// Brackets the bound of 0.001 on the scaled distance: 0.004 / 5 = 0.0008 coincides, 0.006 / 5 =
// 0.0012 does not.
TEST_P(KernelTest, CoincidenceThresholdLiesBetweenFourAndSixThousandths)
{
    struct {
        double offset;
        bool coincides;
    } const cases[] = {{0.004, true}, {0.006, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        auto state = MakeState(1, 0.02, {{c.offset, 0, 0}, {10, 0, 0}});
        Run(*state);
        const TRefPoint& near = state->RefPoints[0];
        if (c.coincides) {
            EXPECT_EQ(near.Dir, (TPoint3{0.04, 0.04, 0.04}));
            EXPECT_TRUE(SameBits(state->ErrorGrid[AxisX][0][0][0], 0x1p-3));
            EXPECT_TRUE(SameBits(state->ErrorGrid[AxisY][0][0][0], 0x1p-1));
        } else {
            // One ulp below the double 0.2: Dist is 0.0012 rounded up.
            EXPECT_TRUE(SameBits(near.Dir[0], 0x1.9999999999999p-3));
            EXPECT_EQ(near.Dir[1], 0);
            // Both points now lie in the same direction. Their X directions differ by one unit in
            // the last place, far below 1e-5, which counts as no spread.
            EXPECT_EQ(state->ErrorGrid[AxisX][0][0][0], Capped);
            EXPECT_EQ(state->ErrorGrid[AxisY][0][0][0], Capped);
        }
    }
}

// 39.9998 / 0.4 = 99.9995 is above the bound and becomes 99.9999; 39.9992 / 0.4 = 99.998 is kept
// as it is.
TEST_P(KernelTest, ValuesAbove99999AreCappedAndBelowKept)
{
    // At (5, 0, 0) the X spread is 0.4.
    struct {
        double errorScale;
        double expected;
    } const cases[] = {{39.9998, Capped}, {39.9992, 0x1.8ffdf3b645a1dp+6 /* 99.998 */}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorScale);
        auto state = MakeState(6, c.errorScale, TwoOnXAxis);
        Run(*state);
        EXPECT_TRUE(SameBits(state->ErrorGrid[AxisX][5][0][0], c.expected));
    }
}

// The cap bounds values from above only, so negative quotients and even minus infinity are stored,
// while plus infinity and NaN end as the cap. Y has no spread and gets the cap whatever the scale,
// even for 0 and NaN.
TEST_P(KernelTest, ErrorScaleSignsZerosAndInfinities)
{
    // X spread 0.4 and Y spread 0 at (5, 0, 0).
    struct {
        double errorScale;
        double x;
        double y;
    } const cases[] = {
        {-0.02, -TwoHundredthsOverFourTenths, Capped}, {0.0, 0.0, Capped},  {-0.0, -0.0, Capped},
        {Inf, Capped, Capped},  {-Inf, -Inf, Capped}, {NaN, Capped, Capped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorScale);
        auto state = MakeState(6, c.errorScale, TwoOnXAxis);
        Run(*state);
        // The comparison by bits matters for the scale -0.0: its result must keep the sign, which
        // == would not see.
        EXPECT_TRUE(SameBits(state->ErrorGrid[AxisX][5][0][0], c.x));
        EXPECT_EQ(state->ErrorGrid[AxisY][5][0][0], c.y);
    }
}

// Fewer than two points cannot differ in direction, nor can identical ones, so each cell of each
// axis must hold the cap.
TEST_P(KernelTest, NoSpreadGivesCappedValueEverywhere)
{
    const TPoint3 p = {1.5, 2.5, 0.5};
    struct {
        const char* name;
        std::vector<TPoint3> points;
        int refCount;
    } const cases[] = {
        {"identical points", {p, p, p}, 3},
        {"one point", {p}, 1},
        {"no points", {}, 0},
        {"negative count", {}, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = MakeState(4, 0.02, c.points);
        // Set separately because a negative count cannot come from the size of a vector.
        state->RefCount = c.refCount;
        Run(*state);
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    for (int k = 0; k < 4; ++k)
                        ASSERT_EQ(state->ErrorGrid[axis][i][j][k], Capped);
    }
}

// A run may write the cells of its grid and no others, and an empty grid must leave GridPoint
// alone too.
TEST_P(KernelTest, CellsOutsideTheGridKeepTheirValues)
{
    for (int gridSize : {0, 3}) {
        SCOPED_TRACE(gridSize);
        auto state = MakeState(gridSize, 0.02, {{0, 0, 0}, {10, 3, 1}, {2, 7, 5}});
        // -7 works as a marker because a positive scale over a spread cannot give a negative
        // value.
        std::fill_n(&state->ErrorGrid[0][0][0][0], 3 * MaxGridSize * MaxGridSize * MaxGridSize,
                    -7.0);
        state->GridPoint = {-1, -1, -1};
        Run(*state);
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < MaxGridSize; ++i)
                for (int j = 0; j < MaxGridSize; ++j)
                    for (int k = 0; k < MaxGridSize; ++k) {
                        const bool inside = i < gridSize && j < gridSize && k < gridSize;
                        // Checks both directions at once: a cell inside must have lost the marker,
                        // a cell outside must still have it.
                        ASSERT_EQ(state->ErrorGrid[axis][i][j][k] == -7.0, !inside)
                            << axis << " " << i << " " << j << " " << k;
                    }
        if (gridSize == 0) {
            EXPECT_EQ(state->GridPoint, (TPoint3{-1, -1, -1}));
        }
    }
}

TEST_P(KernelTest, ArithmeticErrorsOnExtremeInput)
{
    struct {
        const char* name;
        double errorScale;
        std::vector<TPoint3> points;
        std::string message;
    } const cases[] = {
        {"huge error scale", 1e308, TwoOnXAxis, OverflowMessage},
        {"infinite coordinate", 0.02, {{0, 0, 0}, {Inf, 0, 0}}, InvalidOperationMessage},
        {"negative infinite coordinate", 0.02, {{0, 0, -Inf}, {1, 2, 3}},
         InvalidOperationMessage},
        {"single infinite point", 0.02, {{1, Inf, 1}}, InvalidOperationMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = MakeState(3, c.errorScale, c.points);
        EXPECT_EQ(RunForError(*state), c.message);
    }
}

// GridSize goes back to 2 before RefCount is raised, so the second throw can come from the number
// of points alone. No entry past the table's end is written here; only the count claims there is
// one.
TEST(ComputeErrorGridTest, RejectsGridsAndTablesBeyondCapacity)
{
    auto state = MakeState(MaxGridSize + 1, 0.02, TwoOnXAxis);
    EXPECT_THROW(ComputeErrorGrid(*state), TLimitError);
    state->GridSize = 2;
    state->RefCount = MaxRefPoints + 1;
    EXPECT_THROW(ComputeErrorGrid(*state), TLimitError);
}

TEST(AxisErrorFromSpreadTest, ThresholdsAndCaps)
{
    const double justAboveTenMicro = 0.00001;  // the nearest double lies above
    struct {
        double errorScale;
        double spread;
        double expected;
    } const cases[] = {
        {0.02, 0.4, TwoHundredthsOverFourTenths},
        {0.02, 0.0, Capped},
        // -0.02 / 1e-5 lies just above -2000: the double 1e-5 lies above 1e-5.
        {-0.02, justAboveTenMicro, -0x1.f3fffffffffffp+10},
        {-0.02, std::nextafter(justAboveTenMicro, 0.0), Capped},
        {9.99995, 0.1, Capped},
        {9.9998, 0.1, 0x1.8ffdf3b645a1dp+6 /* 99.998 */},
        {Inf, 0.3, Capped},
        {-Inf, 0.3, -Inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.errorScale << " / " << c.spread);
        const double value = AxisErrorFromSpread(c.errorScale, c.spread);
        EXPECT_TRUE(SameBits(value, c.expected));
    }
    // A finite scale whose quotient no longer fits a double throws rather than being capped; the
    // infinite scale above is capped.
    EXPECT_THROW(AxisErrorFromSpread(1e308, 0.1), TArithmeticError);
}

// The offset (3, 4, 0) has length 5, which makes exactly 1.
TEST(PointDistanceTest, DividesTheEuclideanDistanceByFive)
{
    EXPECT_EQ(PointDistance({0, 0, 0}, {3, 4, 0}), 1.0);
    EXPECT_EQ(PointDistance({1, 1, 1}, {1, 1, 1}), 0.0);
    EXPECT_TRUE(SameBits(PointDistance({0, 0, 0}, {1, 1, 1}), 0x1.62b9586ad0a22p-2));  // sqrt(3) / 5
}

// ---------------------------------------------------------------------------
// The fast kernel against the literal one, bit for bit.

struct TCase {
    int GridSize = 0;
    double ErrorScale = 0.02;
    // Kept apart from the number of Points so that a case can fill the table with more points than
    // the run may read, or ask for a negative count.
    int RefCount = 0;
    std::vector<TPoint3> Points;
};

// Runs the literal kernel into `literal` and every fast variant into `fast`
// and compares the run's cells and scratch fields. Both states start equal
// and are written identically, so cells outside the grid stay equal too
// (checked once at the end).
class FastKernelTest : public testing::Test {
protected:
    // Gathers the instruction sets this processor has; the others are left out of the comparison.
    void SetUp() override
    {
        literal_ = std::make_unique<TWorkState>();
        fast_ = std::make_unique<TWorkState>();
        for (TVectorIsa isa : {TVectorIsa::Sse2, TVectorIsa::Avx2, TVectorIsa::Avx512})
            if (VectorIsaSupported(isa))
                isas_.push_back(isa);
    }

    // Compares the whole states byte by byte after the last case, which catches a write outside
    // the grid that SameResult does not look at. It relies on both states having received the same
    // inputs throughout.
    void TearDown() override
    {
        EXPECT_EQ(std::memcmp(literal_.get(), fast_.get(), sizeof(TWorkState)), 0)
            << "the states differ outside the compared cells";
    }

    // Entries past the end of c.Points keep the positions of earlier cases. That does no harm to
    // the comparison, as both states go through the same sequence of cases.
    static void SetInput(TWorkState& state, const TCase& c)
    {
        state.GridSize = c.GridSize;
        state.ErrorScale = c.ErrorScale;
        state.RefCount = c.RefCount;
        for (size_t s = 0; s < c.Points.size(); ++s)
            state.RefPoints[s].Pos = c.Points[s];
    }

    // Turns the outcome of a run into text, with "" for success, so that two runs can be compared
    // by their errors as well.
    static std::string RunCatching(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const TRunError& error) {
            return error.what();
        }
        return "";
    }

    // The literal kernel runs once and is the reference; each instruction set then runs with one
    // to four threads, up to twelve fast runs for a case. Cells and scratch fields are compared
    // after a failing run too, so the fast kernel has to stop with the same state as the literal
    // one. A failed ASSERT leaves this function, not the test that called it.
    void Check(const TCase& c)
    {
        SetInput(*literal_, c);
        const std::string literalError = RunCatching([&] { ComputeErrorGridLiteral(*literal_); });
        for (TVectorIsa isa : isas_) {
            for (int threads : {1, 2, 3, 4}) {
                SetInput(*fast_, c);
                const std::string fastError =
                    RunCatching([&] { ComputeErrorGridFast(*fast_, threads, isa); });
                SCOPED_TRACE(testing::Message() << "vector isa " << int(isa) << ", " << threads
                                                << " threads");
                ASSERT_EQ(fastError, literalError);
                ASSERT_TRUE(SameResult(c.GridSize)) << Describe(c);
            }
        }
    }

    // Reports through ADD_FAILURE and a result because GoogleTest's ASSERT macros work only in
    // functions returning void. The scratch fields are compared as bytes, which tells -0.0 from
    // 0.0 and lets a NaN match itself. It stops at the first differing cell to keep the output
    // short.
    bool SameResult(int gridSize) const
    {
        if (std::memcmp(&literal_->GridPoint, &fast_->GridPoint, sizeof(TPoint3)) != 0 ||
            std::memcmp(literal_->RefPoints, fast_->RefPoints, sizeof literal_->RefPoints) != 0) {
            ADD_FAILURE() << "scratch fields differ";
            return false;
        }
        // A negative size compares no cells.
        const int n = std::max(gridSize, 0);
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    for (int k = 0; k < n; ++k)
                        if (!SameBits(literal_->ErrorGrid[axis][i][j][k],
                                      fast_->ErrorGrid[axis][i][j][k])) {
                            ADD_FAILURE()
                                << "axis " << axis << " at " << i << " " << j << " " << k
                                << ": literal " << literal_->ErrorGrid[axis][i][j][k]
                                << ", fast " << fast_->ErrorGrid[axis][i][j][k];
                            return false;
                        }
        return true;
    }

    static std::string Describe(const TCase& c)
    {
        std::ostringstream out;
        // Seventeen significant digits are enough to read each double back exactly, so a printed
        // case can be run again.
        out.precision(17);
        out << "grid " << c.GridSize << ", error scale " << c.ErrorScale << ", points";
        for (const TPoint3& p : c.Points)
            out << " (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
        return out.str();
    }

    std::unique_ptr<TWorkState> literal_;
    std::unique_ptr<TWorkState> fast_;
    std::vector<TVectorIsa> isas_;
};

// A random case generator: the seeded engine and a few helpers.
class TCaseMaker {
public:
    // A fixed seed repeats the same cases from run to run. The engine's numbers are set by the C++
    // standard but the distributions are not, so another standard library may draw other cases.
    explicit TCaseMaker(unsigned seed) : rng_(seed) {}

    double Uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(rng_);
    }
    // Both ends are included, unlike in Uniform, which leaves out the upper one.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    template <typename T>
    T Pick(const std::vector<T>& values)
    {
        // The list must not be empty: Between would get an upper end below its lower one.
        return values[Between(0, int(values.size()) - 1)];
    }
    // The margin lets points fall outside the grid as well, down to -2 and up to gridSize + 2 by
    // default.
    TPoint3 Inside(int gridSize, double margin = 2)
    {
        return {Uniform(-margin, gridSize + margin), Uniform(-margin, gridSize + margin),
                Uniform(-margin, gridSize + margin)};
    }
    // Needs a grid of at least 1, since the coordinates run from 0 to gridSize - 1.
    TPoint3 OnGridPoint(int gridSize)
    {
        return {double(Between(0, gridSize - 1)), double(Between(0, gridSize - 1)),
                double(Between(0, gridSize - 1))};
    }
    // A direction of the given length.
    TPoint3 Offset(double length)
    {
        // Scales a random vector to length 1 and then to the length asked for; a length of 0 gives
        // no offset.
        double x = Uniform(-1, 1), y = Uniform(-1, 1), z = Uniform(-1, 1);
        double norm = std::sqrt(x * x + y * y + z * z);
        return {x / norm * length, y / norm * length, z / norm * length};
    }
    static TPoint3 Plus(TPoint3 a, TPoint3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

    static TCase Make(int gridSize, double errorScale, std::vector<TPoint3> points)
    {
        TCase c;
        c.GridSize = gridSize;
        c.ErrorScale = errorScale;
        c.RefCount = int(points.size());
        c.Points = std::move(points);
        return c;
    }

private:
    std::mt19937 rng_;
};

// Chosen to reach the cap to different degrees. Directions lie within 0.2 of 0, so no spread
// exceeds about 0.4: a scale of 37.5 is capped for spreads below about 0.375, while 1e-6 reaches
// at most about 0.1 and leaves the cap to axes without spread.
const std::vector<double> UsualScales = {0.02, 1.0, 0.001, 37.5, 1e-6, 5.0};

// The general case: small grids with points in and around them. Every third run draws 13 points or
// more, up to the table's capacity.
TEST_F(FastKernelTest, RandomPointsAroundTheGrid)
{
    TCaseMaker make(1);
    for (int run = 0; run < 60; ++run) {
        const int n = make.Between(1, 13);
        // Few points mostly, all counts sometimes.
        const int count = run % 3 == 0 ? make.Between(13, MaxRefPoints) : make.Between(2, 12);
        std::vector<TPoint3> points;
        for (int s = 0; s < count; ++s)
            points.push_back(make.Inside(n));
        Check(TCaseMaker::Make(n, make.Pick(UsualScales), points));
    }
}

// SSE2, AVX2 and AVX-512 hold 2, 4 and 8 doubles, so these sizes fill the vectors exactly, fall
// one short or run one over, and the leftover cells have to match as well. Size 0 has no cells at
// all.
TEST_F(FastKernelTest, GridSizesAroundTheVectorWidths)
{
    TCaseMaker make(2);
    for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 33}) {
        std::vector<TPoint3> points;
        for (int s = 0; s < 6; ++s)
            points.push_back(make.Inside(n));
        Check(TCaseMaker::Make(n, 0.02, points));
    }
}

TEST_F(FastKernelTest, PointsOnAndNearGridPoints)
{
    // Scaled distance 0.001 is 0.005 grid units; the kernel also treats
    // points within 0.01 along each axis specially.
    const std::vector<double> offsets = {0,
                                         0.004,
                                         0.005,
                                         std::nextafter(0.005, 0.0),
                                         std::nextafter(0.005, 1.0),
                                         0.005 * (1 - 1e-15),
                                         0.005 * (1 + 1e-15),
                                         0.006,
                                         0.0099999,
                                         0.01,
                                         0.0100001,
                                         0.02};
    TCaseMaker make(3);
    for (int run = 0; run < 40; ++run) {
        const int n = make.Between(2, 11);
        std::vector<TPoint3> points;
        const int count = make.Between(2, 8);
        for (int s = 0; s < count; ++s) {
            TPoint3 p = make.OnGridPoint(n);
            // Every third point is moved off its grid point by one of the offsets, the rest stay
            // exactly on theirs. Even runs move it along x, which keeps the distance at the chosen
            // value; odd runs move it in a random direction.
            if (s % 3 == 0) {
                const double length = make.Pick(offsets);
                p = run % 2 ? TCaseMaker::Plus(p, make.Offset(length))
                            : TCaseMaker::Plus(p, {length, 0, 0});
            }
            points.push_back(p);
        }
        Check(TCaseMaker::Make(n, make.Pick(UsualScales), points));
    }
}

// Several points sharing the largest or smallest direction must not make the kernels differ,
// whichever of them is picked. The thirty runs go through the five layouts six times.
TEST_F(FastKernelTest, TiesBetweenPoints)
{
    TCaseMaker make(4);
    for (int run = 0; run < 30; ++run) {
        const int n = make.Between(3, 12);
        std::vector<TPoint3> points;
        switch (run % 5) {
        case 0:  // duplicates
            for (int s = 0; s < 4; ++s) {
                TPoint3 p = make.Inside(n);
                points.push_back(p);
                points.push_back(p);
            }
            break;
        case 1:  // all identical
            points.assign(make.Between(2, 20), make.Inside(n));
            break;
        case 2:  // on one grid line: the same direction from every grid point on it
            for (int s = 0; s < 5; ++s)
                points.push_back({double(make.Between(-5, n + 5)), 2, 3});
            points.push_back(make.Inside(n));
            break;
        case 3:  // shared integer coordinates: zero components tie
            for (int s = 0; s < 6; ++s)
                points.push_back({double(make.Between(0, 2)), make.Uniform(0, n),
                                  double(make.Between(0, 2))});
            break;
        // The centre is (4, 4, 4), a point of the grid from size 5 on. Seen from there, the
        // directions of a pair have equal size and opposite sign.
        case 4:  // mirror images about a grid point
            for (int s = 0; s < 3; ++s) {
                TPoint3 d = make.Offset(make.Uniform(0.5, 5));
                points.push_back({4 + d[0], 4 + d[1], 4 + d[2]});
                points.push_back({4 - d[0], 4 - d[1], 4 - d[2]});
            }
            break;
        }
        Check(TCaseMaker::Make(n, make.Pick(UsualScales), points));
    }
}

// With many points the kernel first rules out, per block of grid points
// along k, the points that cannot come near an extreme: layouts where many
// come close to one, over several blocks.
TEST_F(FastKernelTest, ManyPointsOverSeveralBlocks)
{
    TCaseMaker make(6);
    for (int run = 0; run < 8; ++run) {
        // Sizes from 17 up to 36 give k enough length for more than one block, and at least 16
        // points make ruling some out worthwhile.
        const int n = make.Between(17, 36);
        std::vector<TPoint3> points;
        const int count = make.Between(16, MaxRefPoints);
        for (int s = 0; s < count; ++s) {
            switch (run % 4) {
            case 0:  // spread through the grid
                points.push_back(make.Inside(n));
                break;
            // The radius n encloses the grid, whose corners are at most about 0.87 n from the
            // centre, so all points are seen from within.
            case 1:  // on a sphere around the grid's centre: many near-equal extremes
                points.push_back(TCaseMaker::Plus({n / 2.0, n / 2.0, n / 2.0}, make.Offset(n)));
                break;
            case 2:  // on a few lines along k and in a far cluster
                points.push_back(s % 2 ? TPoint3{double(s % 3), double(n - s % 4), make.Uniform(-3, n + 3)}
                                       : TCaseMaker::Plus({1e4, -2e4, 10}, make.Offset(1)));
                break;
            // Every third point is 0.008 away: its scaled distance of 0.0016 is too large to
            // coincide, yet it lies within 0.01 along each axis.
            case 3:  // on grid points and right next to them
                points.push_back(TCaseMaker::Plus(make.OnGridPoint(n), make.Offset(s % 3 ? 0.0 : 0.008)));
                break;
            }
        }
        Check(TCaseMaker::Make(n, make.Pick(UsualScales), points));
    }
}

TEST_F(FastKernelTest, SpreadsNearTheNoSpreadLimitAndValuesNearTheCap)
{
    // Far clusters: direction differences of about separation / (5 distance).
    TCaseMaker make(5);
    for (int run = 0; run < 30; ++run) {
        const int n = make.Between(2, 9);
        const double distance = make.Pick(std::vector<double>{1e3, 1e4, 3e4});
        // The factor puts the spreads on both sides of 1e-5. At a distance of 1e4, for example, a
        // factor of 1e-5 makes the separation 0.5, and 0.5 / (5 * 1e4) is 1e-5 again.
        const double separation = 5 * distance * make.Uniform(0.5e-5, 3e-5);
        const TPoint3 centre = {distance, make.Uniform(-distance, distance), 3};
        std::vector<TPoint3> points;
        for (int s = 0; s < 4; ++s)
            points.push_back(TCaseMaker::Plus(centre, make.Offset(separation)));
        // Values ErrorScale / spread near 99.999.
        const double scale = 99.999 * 1e-5 * make.Uniform(0.8, 3);
        // Odd runs take the scale near the cap, where spreads of about 1e-5 give quotients on both
        // sides of 99.999; even runs keep the usual 0.02.
        Check(TCaseMaker::Make(n, run % 2 ? scale : 0.02, points));
    }
}

TEST_F(FastKernelTest, ErrorScalesAtTheCap)
{
    // At (5, 0, 0) the X spread is exactly 0.4: values within a few ulps of
    // 99.999 on either side.
    for (int ulps = -40; ulps <= 40; ulps += 3) {
        // Each step multiplies by 1 plus a multiple of 2^-52, moving the scale by about a unit in
        // the last place. The third point has an X offset of 0 seen from (5, 0, 0), between the
        // other two, so it leaves the X spread at 0.4.
        const double scale = 0.4 * 99.999 * (1 + ulps * 0x1p-52);
        Check(TCaseMaker::Make(6, scale, {{0, 0, 0}, {10, 0, 0}, {5, 0.5, 40}}));
    }
}

// The Y spread seen from (0, 0, 0) of the points (100, h, 0) and (100, -h, 0).
double SpreadFromOrigin(double h)
{
    // The error scale can stay unset because Dist and Dir do not depend on it. Dist is close to
    // 20, so each Y direction is about h / 500 in size and the spread about h / 250: h = 0.0025
    // gives 1e-5.
    auto state = std::make_unique<TWorkState>();
    state->GridSize = 1;
    state->RefCount = 2;
    state->RefPoints[0].Pos = {100, h, 0};
    state->RefPoints[1].Pos = {100, -h, 0};
    ComputeErrorGridLiteral(*state);
    // Subtracted in long double and rounded once to a double, so that the caller can compare it
    // with the two doubles around 1e-5.
    const long double difference =
        static_cast<long double>(state->RefPoints[0].Dir[1]) - state->RefPoints[1].Dir[1];
    return static_cast<double>(std::fabs(difference));
}

TEST_F(FastKernelTest, SpreadsAtTheNoSpreadLimit)
{
    // Finds h where the spread crosses 1e-5, then walks h in single ulps
    // until the spread is exactly the double nearest 1e-5 (just above the
    // exact decimal: a spread) and the double below it (no spread), and
    // compares a grid seeing each.
    const double above = 0.00001;
    const double below = std::nextafter(above, 0.0);
    // The starting values give spreads of about 8e-6 and 1.2e-5, on either side of the limit. The
    // loop keeps low below it and high at or above it; sixty halvings are more than enough to
    // bring them to neighbouring doubles.
    double low = 0.002, high = 0.003;
    for (int halving = 0; halving < 60; ++halving) {
        const double middle = (low + high) / 2;
        (SpreadFromOrigin(middle) < above ? low : high) = middle;
    }
    bool sawAbove = false, sawBelow = false;
    double h = low;
    // Steps back 40 doubles from the crossing so that the walk of up to 80 steps covers both
    // sides. Rounding can give several neighbouring h the same spread or skip one, hence a search
    // rather than a single step.
    for (int step = 0; step < 40; ++step)
        h = std::nextafter(h, 0.0);
    for (int step = 0; step < 80 && !(sawAbove && sawBelow); ++step, h = std::nextafter(h, 1.0)) {
        const double spread = SpreadFromOrigin(h);
        if (spread != above && spread != below)
            continue;
        sawAbove |= spread == above;
        sawBelow |= spread == below;
        // The scales -1 and 0 make the two sides plainly different: a spread of 1e-5 gives about
        // -100000 and 0, no spread gives 99.9999. With 0.02 both sides end at the cap.
        for (double scale : {-1.0, 0.02, 0.0})
            Check(TCaseMaker::Make(3, scale, {{100, h, 0}, {100, -h, 0}}));
    }
    // Without this the test would pass with nothing compared if the walk met neither double.
    EXPECT_TRUE(sawAbove && sawBelow) << "no spread at the limit found";
}

// Squares of these coordinates leave the range of a double at both ends: 1e200 squared overflows
// and 1e-200 squared becomes 0. The fast kernel must still match the literal one, in its error as
// in its values.
TEST_F(FastKernelTest, HugeAndTinyCoordinates)
{
    const std::vector<double> magnitudes = {1e99,  1e100, 1.1e100, 1e150,  1e200,  1e300,
                                            1.7e308, 1e-150, 1e-200, 9e-201, 1e-300, 5e-324,
                                            0.0};
    TCaseMaker make(6);
    for (int run = 0; run < 30; ++run) {
        const int n = make.Between(1, 9);
        std::vector<TPoint3> points;
        for (int s = 0; s < 4; ++s) {
            TPoint3 p = make.Inside(n);
            const int axis = make.Between(0, 2);
            p[axis] = make.Pick(magnitudes) * (make.Between(0, 1) ? 1 : -1);
            // Every third run puts the chosen size on all three axes with Y negated, so that no
            // axis dominates the distance; the other runs leave two ordinary coordinates beside
            // it.
            if (run % 3 == 0)
                p = {p[axis], -p[axis], p[axis]};
            points.push_back(p);
        }
        Check(TCaseMaker::Make(n, make.Pick(UsualScales), points));
    }
}

// Covers zeros of both signs, values too small for full precision, infinities and NaN. 1e303 and
// 1e304 lie on either side of where overflow becomes possible: over the smallest spread of 1e-5
// the first gives 1e308, which fits a double, the second 1e309, which does not.
TEST_F(FastKernelTest, ExtremeErrorScales)
{
    const double scales[] = {0.0,     -0.0,   -0.02,  1e-310, -1e-310, 1e-200, 0x1p-500,
                             0x1p-501, 0x1p500, 0x1p501, 1e200,  1e303,   1e304,  -1e304,
                             1e308,   -1e308, Inf,    -Inf,   NaN};
    TCaseMaker make(7);
    for (double scale : scales) {
        SCOPED_TRACE(scale);
        const int n = make.Between(2, 9);
        std::vector<TPoint3> points;
        for (int s = 0; s < 5; ++s)
            points.push_back(make.Inside(n));
        Check(TCaseMaker::Make(n, scale, points));
    }
}

// The NaN point is third and the infinite one fourth, so counts up to 2 must ignore them although
// they are in the table, while 3 and 4 bring them in one after the other.
TEST_F(FastKernelTest, ReferenceCountsAndNonFiniteCoordinates)
{
    TCaseMaker make(8);
    const TPoint3 a = make.Inside(5), b = make.Inside(5);
    TCase c = TCaseMaker::Make(5, 0.02, {a, b, {1, NaN, 2}, {Inf, 0, 0}});
    for (int refCount : {-1, 0, 1, 2, 3, 4}) {
        SCOPED_TRACE(refCount);
        c.RefCount = refCount;
        Check(c);
    }
    // With an empty grid there is no cell from which to look at the infinite point; both kernels
    // must still agree on the outcome.
    Check(TCaseMaker::Make(0, 0.02, {{Inf, 0, 0}, a}));
}

}  // namespace

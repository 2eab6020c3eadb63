// Ctrl+C as the command-line programs catch it, each case in a child
// process of its own: the first asks the work to stop, the same Ctrl+C
// passed on again at once (as timeout passes it on to the program and to its
// process group) changes nothing, and one given later ends the program.
#include "core/interrupt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace {

// Exits 0 where the program is still there and was asked to stop.
void InterruptedAndStillThere() { std::_Exit(Interrupted() ? 0 : 1); }

TEST(InterruptDeathTest, TheSameCtrlCTwiceOnlyAsksToStop)
{
    EXPECT_EXIT(
        {
            CatchInterrupt();
            std::raise(SIGINT);
            std::raise(SIGINT);
            InterruptedAndStillThere();
        },
        testing::ExitedWithCode(0), "");
}

TEST(InterruptDeathTest, ASecondCtrlCLaterEndsTheProgram)
{
    EXPECT_EXIT(
        {
            CatchInterrupt();
            std::raise(SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            std::raise(SIGINT);
            InterruptedAndStillThere();
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(InterruptDeathTest, AProgramStartedIgnoringCtrlCGoesOnIgnoringIt)
{
    EXPECT_EXIT(
        {
            std::signal(SIGINT, SIG_IGN);
            CatchInterrupt();
            std::raise(SIGINT);
            std::_Exit(Interrupted() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

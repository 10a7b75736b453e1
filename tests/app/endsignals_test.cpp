#include "endsignals.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

TEST(EndSignals, EachSignalAsksToEndOnceTheEventLoopTurns)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        int ends = 0;
        const EndSignals endSignals([&ends] { ++ends; });
        std::raise(signal);
        EXPECT_EQ(ends, 0) << "ended inside the handler";
        EXPECT_TRUE(waitFor([&] { return ends > 0; }, 10000));
    }
}

// A signal that comes while the program is between a failed call and its look at errno must not
// change what the program reads there, even when the note it leaves finds the pipe full.
TEST(EndSignals, TheHandlerLeavesErrnoAsItFoundIt)
{
    int ends = 0;
    const EndSignals endSignals([&ends] { ++ends; });
    for (const int before : {0, ENOSPC}) {
        SCOPED_TRACE(before);
        // Far more notes than the pipe holds, none read yet: the last writes fail with EAGAIN.
        for (int i = 0; i < 100000; ++i)
            std::raise(SIGHUP);
        errno = before;
        std::raise(SIGHUP);
        EXPECT_EQ(errno, before);
    }
    EXPECT_TRUE(waitFor([&] { return ends > 0; }, 10000));
}

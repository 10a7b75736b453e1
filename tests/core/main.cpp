/*
 * Drops root privileges before Google Test starts, so tests about permissions run as an ordinary
 * user, and turns the result of RUN_ALL_TESTS into the exit code through testResult.
 */
#include "testresult.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // Fails before any test runs, because permission tests would give misleading results under
    // root.
    if (!dropRootPrivileges()) {
        std::perror("cannot leave root for the permission tests");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return testResult(RUN_ALL_TESTS());
}

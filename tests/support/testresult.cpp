#include "testresult.h"

#include <gtest/gtest.h>

// Turns a passing run in which every selected test was skipped into 77; any other result passes
// through unchanged.
int testResult(int allTestsResult)
{
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (allTestsResult == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return 77;
    return allTestsResult;
}

#pragma once

// What a test program returns for the result of RUN_ALL_TESTS: 77, which ctest reports as
// skipped, when the run passed but every test in it was skipped, so that a program that could
// check nothing here never reports as passed.
int testResult(int allTestsResult);

/*
 * Entry point of the window tests, returning whatever runWindowTests returns.
 */
#include "windowtests.h"

int main(int argc, char** argv)
{
    return runWindowTests(argc, argv);
}

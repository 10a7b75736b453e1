#include "fulldisk.h"
#include "windowtests.h"

// As the other window tests, but a small file system is mounted first, while the program is still
// root, and handed to the user "nobody" that the tests then run as.
int main(int argc, char** argv)
{
    constexpr unsigned nobody = 65534;
    mountSmallDisk(OSTRAKITE_SMALL_DISK, nobody);
    return runWindowTests(argc, argv);
}

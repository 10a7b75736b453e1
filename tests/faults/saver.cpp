// Saves two large pages by turns into the file named on the command line until it is killed,
// saying on its output when each save begins.
#include "pagefile.h"
#include "savertexts.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: faults_saver PAGE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString pages[] = {saverText(1, saverLines), saverText(2, saverLines)};
    for (int turn = 0;; turn ^= 1) {
        std::printf("saving\n");
        std::fflush(stdout);
        if (const auto failure = PageFile::write(path, pages[turn])) {
            std::fprintf(stderr, "%s\n", qPrintable(failure->reason));
            return 1;
        }
    }
}

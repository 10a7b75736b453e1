#include "windowtests.h"

#include <QByteArray>

int main(int argc, char** argv)
{
    // The tests' HTTPS servers present a certificate of their own, for the loopback only.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --ignore-certificate-errors";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    return runWindowTests(argc, argv);
}

#include "webserver.h"
#include "windowtests.h"

#include <QByteArray>
#include <QSslConfiguration>

int main(int argc, char** argv)
{
    // The tests' HTTPS servers present a certificate of their own, for the loopback only: the engine
    // takes it, and so does the program where it fetches a page's pictures from them itself.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --ignore-certificate-errors";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificates(WebServer::loopbackTls().localCertificateChain());
    QSslConfiguration::setDefaultConfiguration(trusting);
    return runWindowTests(argc, argv);
}

#include "windowtests.h"

#include "browserpane.h"
#include "pagebytes.h"
#include "paneprofile.h"
#include "testresult.h"
#include "unattended.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<PaneProfile> profile;

}  // namespace

PaneProfile* testProfile()
{
    if (!profile)
        profile = std::make_unique<PaneProfile>(PageBytes::charsetName);
    return profile.get();
}

int runWindowTests(int argc, char** argv)
{
    if (!dropRootPrivileges()) {
        std::perror("cannot leave root for the permission tests");
        return 1;
    }
    QTemporaryDir home;
    const QByteArray homePath = QFile::encodeName(home.path());
    setenv("HOME", homePath.constData(), 1);
    setenv("XDG_RUNTIME_DIR", homePath.constData(), 1);
    setenv("XDG_CONFIG_HOME", (homePath + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (homePath + "/.cache").constData(), 1);
    setenv("XDG_DATA_HOME", (homePath + "/.local/share").constData(), 1);

    BrowserPane::prepareEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // Offscreen, a real dialog that nothing answers waits for ever: the test that meets one fails
    // at once instead, and the program goes on as after a cancel.
    Unattended::setHandler([](const QString& question) {
        ADD_FAILURE() << "a modal question nothing was arranged to answer: " << question.toStdString();
    });
    const int result = RUN_ALL_TESTS();
    // No page outlives the profile, and the profile goes before the application.
    profile.reset();
    return testResult(result);
}

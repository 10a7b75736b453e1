#include "fulldisk.h"
#include "unprivileged.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// As the other window tests, but a small file system is mounted first, while the program is still
// root, and handed to the user "nobody" that the tests then run as.
int main(int argc, char** argv)
{
    constexpr unsigned nobody = 65534;
    mountSmallDisk(OSTRAKITE_SMALL_DISK, nobody);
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

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The memory of the whole process tree, engine processes included, after the real start-up
// (splash, hand-over, start page) and again after 500 previews of a 50000-byte page in a row.
// Run on a real display (Xvfb). Prints: pss startup_kib=N after_kib=N previews=N

#include "benchapp.h"
#include "benchpage.h"
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "frmsplash.h"
#include "proctree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int previews = argc > 1 ? std::atoi(argv[1]) : 500;

    BenchFolder folder;
    QPointer<frmSplash> splash = new frmSplash(folder.path());
    QPointer<Form1> form;
    while (!form || !form->isVisible()) {
        if (splash && splash->mainWindow())
            form = splash->mainWindow();
        runFor(10);
    }
    // The same moment as the whole-program figure: eight seconds after the start.
    runFor(std::max<qint64>(0, 8000 - sinceStart.elapsed()));
    const long startup = ProcTree::pssKiB(getpid());

    form->Txthtml->replaceWholeText(BenchPage::text(50000));
    int loaded = 0;
    for (int i = 0; i < previews; ++i) {
        form->cmdviewnosave->click();
        loaded += waitForLoad(form->Wbrtest) ? 1 : 0;
    }
    runFor(2000);
    const long after = ProcTree::pssKiB(getpid());
    std::printf("pss startup_kib=%ld after_kib=%ld previews=%d\n", startup, after, loaded);
    delete form;
    return loaded == previews ? 0 : 1;
}

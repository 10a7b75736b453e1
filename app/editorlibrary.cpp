#include "editorlibrary.h"

#include "editoridentity.h"
#include "editorwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMessageBox>
#include <QOpenGLContext>

#include <cstdio>

// Qt's own hook for the drawing context that every other OpenGL context of the application
// shares with. The application makes that context at its start only when told to beforehand.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The browser engine draws its pages in contexts of its own and hands them to the window through
// the shared context, which must stand before the engine's library is loaded. Made by the
// application at its start, it held the splash back by a tenth of a second or more.
void shareDrawingContexts()
{
    // Where the platform draws without OpenGL the context stays invalid, as the application's own
    // would, and the engine draws without it; it still expects to find one.
    auto* context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
    // It goes while the window system is still there, before the application does.
    qAddPostRoutine([] {
        delete QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
    });
}

// Says why the program cannot go on, on standard error for a terminal and in a message box for the
// desktop, where the splash would otherwise just vanish, and ends it with status 1.
std::nullptr_t refuse(const QString& fault)
{
    std::fprintf(stderr, "ostrakite: %s\n", qUtf8Printable(fault));
    // The splash stands above every other window and would hide the box.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ostrakite"),
                    QCoreApplication::translate("EditorLibrary", "Ostrakite cannot start. %1").arg(fault),
                    QMessageBox::Ok);
    box.setInformativeText(QCoreApplication::translate(
        "EditorLibrary", "Install Ostrakite again, so that the program and its library come from one build: "
                         "sudo apt install --reinstall ostrakite, or, where it was built from its source, "
                         "build it again with scripts/run."));
    box.exec();
    QCoreApplication::exit(1);
    return nullptr;
}

}  // namespace

std::unique_ptr<EditorWindow> EditorLibrary::load(const QString& applicationFolder)
{
    shareDrawingContexts();
    const QString path = QDir(applicationFolder).filePath(QStringLiteral(OSTRAKITE_EDITOR_FILE));
    const QString name = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return refuse(QCoreApplication::translate("EditorLibrary", "Its editor library %1 is missing.").arg(name));
    QLibrary library(path);
    if (!library.load())
        return refuse(QCoreApplication::translate("EditorLibrary", "Its editor library %1 cannot be loaded.\n\n%2")
                          .arg(name, library.errorString()));
    // A library of another build would be handed this build's classes: nothing of it runs but the
    // function that names its build.
    using Identity = const char* (*)();
    const auto identity = reinterpret_cast<Identity>(library.resolve("ostrakite_editorIdentity"));
    const QString itsBuild = identity ? QString::fromUtf8(identity()) : QString();
    if (itsBuild != QLatin1String(OSTRAKITE_EDITOR_IDENTITY))
        return refuse(QCoreApplication::translate("EditorLibrary",
                                                  "Its editor library %1 belongs to another build of Ostrakite (%2) "
                                                  "than the program (%3).")
                          .arg(name,
                               itsBuild.isEmpty() ? QCoreApplication::translate("EditorLibrary", "an earlier one")
                                                  : itsBuild,
                               QStringLiteral(OSTRAKITE_EDITOR_IDENTITY)));
    using MakeEditor = EditorWindow* (*)(const QString&);
    const auto make = reinterpret_cast<MakeEditor>(library.resolve("ostrakite_makeEditor"));
    if (!make)
        return refuse(QCoreApplication::translate("EditorLibrary", "Its editor library %1 cannot be loaded.\n\n%2")
                          .arg(name, library.errorString()));
    return std::unique_ptr<EditorWindow>(make(applicationFolder));
}

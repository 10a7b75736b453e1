#include "editorlibrary.h"

#include "editorwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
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

}  // namespace

std::unique_ptr<EditorWindow> EditorLibrary::load(const QString& applicationFolder)
{
    shareDrawingContexts();
    QLibrary library(QDir(applicationFolder).filePath(QStringLiteral("libostrakite-editor")));
    using MakeEditor = EditorWindow* (*)(const QString&);
    const auto make = reinterpret_cast<MakeEditor>(library.resolve("ostrakite_makeEditor"));
    if (!make) {
        std::fprintf(stderr, "ostrakite: %s\n", qUtf8Printable(library.errorString()));
        QCoreApplication::exit(1);
        return nullptr;
    }
    return std::unique_ptr<EditorWindow>(make(applicationFolder));
}

#pragma once

#include "editorwindow.h"
#include "paneprofile.h"

#include <memory>

class Form1;
class QString;

// The editor as the library makes it: the main window, which owns everything else it shows.
class LoadedEditor : public EditorWindow {
public:
    explicit LoadedEditor(const QString& applicationFolder);
    ~LoadedEditor() override;

    // Makes the editor in this process, for programs that link the library's parts themselves.
    static std::unique_ptr<EditorWindow> make(const QString& applicationFolder);

    QWidget* window() override;
    void openPages(const QStringList& pages) override;
    void exit() override;

private:
    // The pane's pages live in the program's own profile, which goes after the main window.
    PaneProfile::Holder paneProfile;
    std::unique_ptr<Form1> form1;
};

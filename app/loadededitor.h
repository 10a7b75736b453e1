#pragma once

#include "editorwindow.h"
#include "frmsplash.h"

#include <memory>

class Form1;
class PaneProfile;
class QString;

// The editor as the library makes it: the main window, which owns everything else it shows.
class LoadedEditor : public EditorWindow {
public:
    // The editor with a profile of its own for the pane's pages, as the program makes it.
    explicit LoadedEditor(const QString& applicationFolder);
    // The editor whose pane shows its pages in the caller's profile, which outlives the editor.
    LoadedEditor(const QString& applicationFolder, PaneProfile* profile);
    ~LoadedEditor() override;

    // Makes editors in this process for programs that link the library's parts themselves and
    // hold the pane's profile for all of them.
    static frmSplash::Loader maker(PaneProfile* profile);

    QWidget* window() override;
    void openPages(const QStringList& pages) override;
    void exit() override;

private:
    // The pane's pages live in the profile, which goes after the main window.
    std::unique_ptr<PaneProfile> ownProfile;
    std::unique_ptr<Form1> form1;
};

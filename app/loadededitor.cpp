/*
 * Implements the editor the library makes: each constructor builds Form1 over a page profile, its
 * own or the caller's, and the EditorWindow calls go straight to Form1.
 */
#include "loadededitor.h"

#include "form1.h"
#include "pagebytes.h"
#include "paneprofile.h"
#include "recoverykeeper.h"

// ownProfile is declared before form1, so it exists when Form1 takes its pointer.
LoadedEditor::LoadedEditor(const QString& applicationFolder)
    : ownProfile(std::make_unique<PaneProfile>(PageBytes::charsetName))
    , form1(std::make_unique<Form1>(applicationFolder, ownProfile.get()))
{
}

LoadedEditor::LoadedEditor(const QString& applicationFolder, PaneProfile* profile)
    : form1(std::make_unique<Form1>(applicationFolder, profile))
{
}

LoadedEditor::~LoadedEditor() = default;

frmSplash::Loader LoadedEditor::maker(PaneProfile* profile)
{
    // Each call makes a new editor over the one captured profile.
    return [profile](const QString& applicationFolder) {
        return std::make_unique<LoadedEditor>(applicationFolder, profile);
    };
}

QWidget* LoadedEditor::window()
{
    return form1.get();
}

void LoadedEditor::openPages(const QStringList& pages)
{
    // A restored page is not replaced by the pages named.
    if (form1->Recovery->offerLeftCopy())
        form1->nameUnopenedPages(pages, Form1::Unopened::ChangesRestored);
    else
        form1->openNamedPages(pages);
}

void LoadedEditor::exit()
{
    form1->Cmdexit_Click();
}

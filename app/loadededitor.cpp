#include "loadededitor.h"

#include "form1.h"
#include "pagebytes.h"
#include "recoverykeeper.h"

LoadedEditor::LoadedEditor(const QString& applicationFolder)
    : paneProfile(PageBytes::charsetName)
    , form1(std::make_unique<Form1>(applicationFolder))
{
}

LoadedEditor::~LoadedEditor() = default;

std::unique_ptr<EditorWindow> LoadedEditor::make(const QString& applicationFolder)
{
    return std::make_unique<LoadedEditor>(applicationFolder);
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

// The two functions the program looks up in the editor's library: the build it belongs to, and
// the one that makes the editor.
#include "browserpane.h"
#include "editoridentity.h"
#include "fontchoice.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "frmcheck.h"
#include "frmfind.h"
#include "loadededitor.h"

#include <QApplication>

extern "C" Q_DECL_EXPORT const char* ostrakite_editorIdentity()
{
    return OSTRAKITE_EDITOR_IDENTITY;
}

extern "C" Q_DECL_EXPORT EditorWindow* ostrakite_makeEditor(const QString& applicationFolder)
{
    // The engine reads its scheme and its options once, when the first of its classes is made.
    BrowserPane::prepareEngine();
    // The windows keep their designed pixel layout, so the font is made to fit it; the code boxes
    // take the application font when they are made, so it is set before any of them is.
    const FontChoice fontChoice(QApplication::style(), {Form1::places(), Form2::places(), Form4::places(),
                                                        frmFind::places(), frmCheck::places()});
    QApplication::setFont(fontChoice.choose(QApplication::font()));
    return new LoadedEditor(applicationFolder);
}

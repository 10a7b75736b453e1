#pragma once

#include <QObject>
#include <QString>

#include <optional>

class CodeBox;
class Document;
class FileDialog;
class MessageBox;
class RecoveryKeeper;
struct RecoveryCopy;

// The file work behind the main window's commands: puts a page into the code box and the document
// and writes it out, and asks the person first wherever a file or unsaved text would be lost.
class DocumentFiles : public QObject {
    Q_OBJECT
public:
    DocumentFiles(Document& document, CodeBox* box, FileDialog* dialog, MessageBox* messages,
                  RecoveryKeeper* recovery, const QString& applicationFolder, QObject* parent);

    // Whether the box's text may be replaced or left: it is saved, or the person answered Save
    // changes to NAME? with Save and it was saved, or with Don't Save.
    bool mayDiscard();

    // The new-page template, untitled.
    void startNew();
    // Reads the page and writes its preview copy; when both worked, the box and the document hold
    // the page and the copy's path comes back, otherwise the person has been told.
    std::optional<QString> open(const QString& path);
    // The copy's text in the box, the document as it was then and still unsaved.
    void restore(const RecoveryCopy& copy);

    // To the document's own file, or through the save dialog when it has none; true when written.
    bool save();
    // Always through the save dialog; true when written.
    bool saveAs();
    // How a preview copy that cannot be written is told: in a message box, after a command the
    // person gave, or in a note that takes no keys, while the person may be typing.
    enum class Telling { Box, Note };
    // The box's text as the preview copy; its path, or none when the person has been told it failed.
    std::optional<QString> writePreview(Telling telling);

signals:
    // The document is another, or has another name: the caption follows it.
    void changed();

private:
    std::optional<QString> askSavePath();
    // Whether the page may be written to the path: another existing file is replaced, or the
    // page's own file changed on disk is overwritten, only when the person says so.
    bool mayWrite(const QString& path);
    bool write(const QString& path);
    void start(const QString& text);

    Document& document;
    CodeBox* box;
    FileDialog* dialog;
    MessageBox* messages;
    RecoveryKeeper* recovery;
    const QString applicationFolder;
};

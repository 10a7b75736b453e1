#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// The open and save dialog. Its title and file name carry over from one use to the next, and it
// offers the pages last opened or saved (RecentPages).
class FileDialog : public QObject {
    Q_OBJECT
public:
    enum class Mode { Open, Save };
    struct Request {
        Mode mode;
        QString title;
        QString fileName;  // the name the dialog starts on
        QString folder = {};  // where it starts when it starts on no name; empty for the system's choice
        QStringList recent = {};  // the pages it offers besides, newest first
    };
    // What the person in front of the dialog answers: a chosen path, or nothing for a cancel.
    using Chooser = std::function<std::optional<QString>(const Request&)>;

    explicit FileDialog(QWidget* owner);

    QString DialogTitle() const { return title; }
    void setDialogTitle(const QString& text) { title = text; }
    QString FileName() const { return fileName; }
    void setFileName(const QString& name) { fileName = name; }
    // A dialog that starts on no name starts in the folder of this file; none lets the system choose.
    void startBeside(const std::optional<QString>& path);

    // Modal. True when a file was chosen; FileName then holds its full path.
    bool ShowOpen();
    // Modal. FileName holds the chosen path, or after a cancel the name it held before.
    void ShowSave();

    void setChooser(Chooser chooser);

    static QString filter();

private:
    bool show(Mode mode);
    std::optional<QString> askPerson(const Request& request) const;
    // A list under the dialog's own that puts the chosen page into it.
    static void offerRecent(QFileDialog& dialog, const QStringList& pages);

    QWidget* owner;
    QString title;
    QString fileName;
    QString folder;
    Chooser chooser;
};

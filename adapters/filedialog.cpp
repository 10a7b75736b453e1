#include "filedialog.h"

#include "unattended.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

namespace {

// The names the open dialog lists under its filter.
const QStringList openPatterns = {QStringLiteral("*.htm"), QStringLiteral("*.html"), QStringLiteral("*.xhtml")};

}  // namespace

FileDialog::FileDialog(QWidget* owner)
    : QObject(owner)
    , owner(owner)
{
}

QString FileDialog::filter()
{
    return QStringLiteral("HTML Files (*.htm)");
}

bool FileDialog::ShowOpen()
{
    return show(Mode::Open);
}

void FileDialog::ShowSave()
{
    show(Mode::Save);
}

void FileDialog::startBeside(const std::optional<QString>& path)
{
    folder = path ? QFileInfo(*path).absolutePath() : QString();
}

void FileDialog::setChooser(Chooser newChooser)
{
    chooser = std::move(newChooser);
}

bool FileDialog::show(Mode mode)
{
    const Request request{mode, title, fileName, folder};
    const std::optional<QString> chosen = chooser ? chooser(request) : askPerson(request);
    if (!chosen)
        return false;
    fileName = *chosen;
    return true;
}

std::optional<QString> FileDialog::askPerson(const Request& request) const
{
    if (Unattended::refuses(QStringLiteral("the file dialog \"%1\"").arg(request.title)))
        return std::nullopt;
    QFileDialog dialog(owner, request.title);
    dialog.setNameFilter(filter());
    // The filter keeps its caption, and the open dialog lists the pages people name .html too.
    if (auto* listed = dialog.findChild<QFileSystemModel*>(); listed && request.mode == Mode::Open)
        listed->setNameFilters(openPatterns);
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    // Open accepts a name that does not exist yet; the window itself asks before a save replaces
    // another file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    else if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

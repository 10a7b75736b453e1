/*
 * Shows the open or save dialog, or hands the same request to a chooser set in its place. ShowOpen
 * and ShowSave both go through show, which packs the mode, title, remembered file name, start
 * folder and recent pages into a Request; only a chosen path replaces the file name. Without a
 * chooser, askPerson lets Unattended refuse first, then builds a Qt-drawn QFileDialog, and
 * offerRecent adds the recent pages to its grid.
 */
#include "filedialog.h"

#include "recentpages.h"
#include "unattended.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>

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
    // An empty folder lets the system choose; a path /home/a/page.htm gives /home/a.
    folder = path ? QFileInfo(*path).absolutePath() : QString();
}

void FileDialog::setChooser(Chooser newChooser)
{
    chooser = std::move(newChooser);
}

bool FileDialog::show(Mode mode)
{
    // RecentPages is read again at each showing, so only pages still on the disk are offered.
    const Request request{mode, title, fileName, folder, RecentPages::list()};
    const std::optional<QString> chosen = chooser ? chooser(request) : askPerson(request);
    if (!chosen)
        return false;
    // After a cancel fileName keeps the name it held, which the next showing starts on.
    fileName = *chosen;
    return true;
}

std::optional<QString> FileDialog::askPerson(const Request& request) const
{
    // A refusal counts as a cancel and no window is made.
    if (Unattended::refuses(QStringLiteral("the file dialog \"%1\"").arg(request.title)))
        return std::nullopt;
    QFileDialog dialog(owner, request.title);
    dialog.setNameFilter(filter());
    // The filter keeps its caption, and the open dialog lists the pages people name .html too.
    if (auto* listed = dialog.findChild<QFileSystemModel*>(); listed && request.mode == Mode::Open)
        listed->setNameFilters(openPatterns);
    dialog.setDefaultSuffix(QStringLiteral("htm"));
    // The desktop's own dialog takes no list of ours.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Open accepts a name that does not exist yet; the window itself asks before a save replaces
    // another file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(request.mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A start name wins; the folder is used only when there is no name.
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    else if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    offerRecent(dialog, request.recent);
    // An accepted dialog with nothing selected also counts as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void FileDialog::offerRecent(QFileDialog& dialog, const QStringList& pages)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid || pages.isEmpty())
        return;
    auto* recent = new QComboBox(&dialog);
    recent->setObjectName(QStringLiteral("RecentPages"));
    recent->setPlaceholderText(tr("The last %1 pages opened or saved").arg(pages.size()));
    for (const QString& page : pages) {
        const QFileInfo info(page);
        // For /home/a/page.htm an item reads page.htm in /home/a, keeps the full path as its data
        // and shows it, in native form, as its tool tip.
        recent->addItem(tr("%1 in %2").arg(info.fileName(), QDir::toNativeSeparators(info.path())), page);
        recent->setItemData(recent->count() - 1, QDir::toNativeSeparators(page), Qt::ToolTipRole);
    }
    // With no current item the placeholder shows, and picking even the first item emits activated.
    recent->setCurrentIndex(-1);
    connect(recent, &QComboBox::activated, &dialog, [&dialog, recent](int index) {
        dialog.selectFile(recent->itemData(index).toString());
    });
    auto* label = new QLabel(tr("&Recent pages:"), &dialog);
    label->setBuddy(recent);
    // The list takes a new row below the others and spans every column after the label's.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(recent, row, 1, 1, grid->columnCount() - 1);
}

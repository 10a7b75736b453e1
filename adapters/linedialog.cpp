/*
 * Asks which line to go to, through an answerer set in place of the person or else through a
 * QInputDialog; a cancel, or a refusal by Unattended, gives no line.
 */
#include "linedialog.h"

#include "unattended.h"

#include <QInputDialog>

LineDialog::LineDialog(QObject* parent)
    : QObject(parent)
{
}

void LineDialog::setAnswerer(Answerer newAnswerer)
{
    answerer = std::move(newAnswerer);
}

std::optional<int> LineDialog::ask(QWidget* owner, const Request& request)
{
    if (answerer)
        return answerer(request);
    if (Unattended::refuses(QStringLiteral("Go to line's question")))
        return std::nullopt;
    QInputDialog dialog(owner);
    dialog.setWindowTitle(tr("Go to Line"));
    dialog.setLabelText(tr("The caret is on line %1, column %2, of %3 lines.\n\nGo to line:")
                            .arg(request.line)
                            .arg(request.column)
                            .arg(request.lines));
    dialog.setInputMode(QInputDialog::IntInput);
    // Answers stay within 1 to lines; with 40 lines and the caret on 7 it starts at 7.
    dialog.setIntRange(1, request.lines);
    dialog.setIntValue(request.line);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

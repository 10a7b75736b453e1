#include "codeprinter.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextOption>

#ifdef OSTRAKITE_CUPS
#include <cups/cups.h>
#endif

std::optional<QString> CodePrinter::print(const QString& text)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull())
        return tr("There is no default printer.");
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Ostrakite"));

    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    QTextDocument document;
    document.setDefaultFont(QApplication::font());
    // Long lines wrap, even without a blank to break at, so no source is cut off at the margin.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(plain);
    document.print(&printer);

    if (printer.printerState() == QPrinter::Error)
        return tr("The printer %1 reported an error.").arg(printerInfo.printerName());
#ifdef OSTRAKITE_CUPS
    // Qt hands the finished document to CUPS without looking at the answer (a queue that refuses
    // jobs, a scheduler gone); CUPS keeps the answer to this thread's last request.
    if (cupsLastError() >= IPP_STATUS_ERROR_BAD_REQUEST)
        return tr("The printer %1 did not take the document: %2")
            .arg(printerInfo.printerName(), QString::fromUtf8(cupsLastErrorString()));
#endif
    return std::nullopt;
}

#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

// Prints page source as plain text on the system's default printer, with no dialog.
class CodePrinter {
    Q_DECLARE_TR_FUNCTIONS(CodePrinter)
public:
    // Nothing when the document went to the printer, otherwise the reason it did not.
    static std::optional<QString> print(const QString& text);
};

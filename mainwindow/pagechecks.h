#pragma once

#include "finding.h"

#include <QObject>
#include <QStringList>

class BrowserPane;
class CodeBox;
class Document;
class QWidget;

// Checks the text of a code box as the page of the main window: its names are looked up in the
// folder of the document's file, or, for a page without one, where its preview copy is shown
// from, and the document's own box also hears what failed to load in its preview in the pane.
class PageChecks : public QObject {
    Q_OBJECT
public:
    // The page is the main window's document, whose text the box holds.
    PageChecks(QWidget* window, CodeBox* document, BrowserPane* pane, const QString& applicationFolder,
               const Document& page);

    QList<Finding> check(const CodeBox* box) const;

private:
    QString pageFolder() const;

    CodeBox* document;
    BrowserPane* pane;
    const QString applicationFolder;
    const Document& page;
    // The addresses that failed to load since the pane last started loading a page.
    QStringList failed;
};

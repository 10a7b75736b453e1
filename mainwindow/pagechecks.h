#pragma once

#include "finding.h"
#include "pageencoding.h"

#include <QObject>
#include <QStringList>

#include <functional>

class BrowserPane;
class CodeBox;
class QWidget;

// Checks the text of a code box as the page of the main window: its names are looked up in the
// folder of the page the caption names, or, for an untitled page, where its preview copy is shown
// from, and the document's own box also hears what failed to load in its preview in the pane.
class PageChecks : public QObject {
    Q_OBJECT
public:
    // window is the main window, whose caption names the page; encoding gives the document's.
    PageChecks(QWidget* window, CodeBox* document, BrowserPane* pane, const QString& applicationFolder,
               std::function<PageEncoding()> encoding);

    QList<Finding> check(const CodeBox* box) const;

private:
    QString pageFolder() const;

    QWidget* window;
    CodeBox* document;
    BrowserPane* pane;
    const QString applicationFolder;
    std::function<PageEncoding()> encoding;
    // The addresses that failed to load since the pane last started loading a page.
    QStringList failed;
};

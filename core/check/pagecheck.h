#pragma once

#include "finding.h"
#include "pageencoding.h"

#include <QList>
#include <QString>
#include <QStringList>

// What is wrong with a page: by the HTML standard's rules for an HTML5 page or one without a
// document type, against its DTD for one that declares one; the local files it names
// that do not exist and the fragments they lack, a charset declaration browsers do not see or that
// names another encoding than the page's, a repeated id, and what failed to load in the preview.
namespace PageCheck {

struct Page {
    QString text;
    PageEncoding encoding;  // how the page is stored
    QString folder;         // where its relative names are looked up
    // The local paths and web addresses that failed to load when the page was shown in the pane.
    QStringList failedInPreview;
};

// The findings in the order of their places in the text.
QList<Finding> check(const Page& page);

}  // namespace PageCheck

#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The start tags of a page and its style sheets, read as a browser's tokenizer reads them:
// comments, doctypes and the text of scripts, style sheets, titles and text areas hold no tags.
namespace MarkupScan {

struct Attribute {
    QString name;  // in lower case
    QString value;  // as written, character references left as they are
    qsizetype valueStart;  // where the value starts in the text
};

struct Tag {
    QString name;  // in lower case
    qsizetype start;
    QList<Attribute> attributes;

    // The first attribute of that name; a repeated one counts for nothing in a browser.
    std::optional<Attribute> attribute(QStringView name) const;
};

// A stretch of the text that a browser reads as a style sheet: a STYLE element's content.
struct StyleSheet {
    qsizetype start;
    QString text;
};

struct Page {
    QList<Tag> tags;
    QList<StyleSheet> styleSheets;
};

Page scan(QStringView text);

// The value with its character references replaced, as a browser hands it on.
QString decoded(QStringView value);

}  // namespace MarkupScan

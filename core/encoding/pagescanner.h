#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// Finds what a browser's tokenizer finds in a page's text: its tags, and the stretches of script
// and style sheet that SCRIPT and STYLE elements hold. Comments, doctypes and the text of
// elements that hold no tags (TITLE, TEXTAREA and their like) are passed over whole.
namespace PageScanner {

enum class Place { Markup, Script, StyleSheet };

struct Stretch {
    qsizetype start;
    qsizetype end;
    Place place;  // Script or StyleSheet
};

// The script and style sheet stretches of the text, in order.
QList<Stretch> scriptsAndStyleSheets(QStringView text);

// Where the stretches put the character at index.
Place placeAt(const QList<Stretch>& stretches, qsizetype index);

// Right after the first start tag of an element of this name (in lower case), or nothing.
std::optional<qsizetype> afterStartTag(QStringView text, QStringView name);

}  // namespace PageScanner

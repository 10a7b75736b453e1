#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// The words of a page that a person reads, each with the language it is written in: the text
// between the tags (titles and text areas included) and the values of the attributes meant to be
// read (alt, title, placeholder, aria-label, label, and a meta description's content). Never the
// tags themselves, attribute names, other values (ids, classes, addresses), character references,
// comments, scripts or style sheets; nor a word run together with an address, a file or mail
// name, a character reference, a digit or an underscore.
namespace PageWords {

struct Word {
    qsizetype start;  // in bytes of the UTF-8 text, as the code box counts them
    qsizetype length;
    // The element's nearest lang (or xml:lang), else the page's, else the one given; empty where
    // a lang="" says the language is unknown.
    QString language;
};

// The words in the order of the text. A text that is a stretch of a page (the table and script
// windows') is read as the inside of an element in the given language.
QList<Word> find(QByteArrayView utf8, const QString& language);

// The language of the text at the offset, as find gives it to a word there: what the table and
// script windows add at the caret is written in it.
QString languageAt(QByteArrayView utf8, qsizetype offset, const QString& language);

// The word as the dictionaries take it: curly apostrophes made straight.
QString text(QByteArrayView utf8, const Word& word);

}  // namespace PageWords

#pragma once

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What the Find window looks for, over a text as a code box shows it. Offsets count UTF-16 units
// of that text.
class TextSearch {
public:
    struct Options {
        bool matchCase = false;
        // Neither end of a match may fall inside a word.
        bool wholeWord = false;
        // The pattern is a Perl-compatible regular expression, and the replacement may name its
        // groups: \1 to \9 or $1 to $9, \0 for the whole match; \n is a line end, \t a tab, \\ a
        // backslash and \$ a dollar sign.
        bool regularExpression = false;
        // What \n in a replacement writes: the line end the page uses.
        QString lineEnd = QStringLiteral("\r\n");
    };

    // A stretch of the text, from start up to end; a selection when the caller passes one.
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
        bool operator==(const Range&) const = default;
    };

    struct Found {
        Range match;
        // The search passed an end of the text and went on from the other.
        bool wrapped = false;
    };

    // A match and what it becomes.
    struct Replacement {
        Range match;
        QString text;
    };

    struct PatternError {
        QString reason;     // the regular expression library's words
        qsizetype at = 0;   // the offset in the pattern where it stopped
    };

    TextSearch(const QString& pattern, Options options);

    bool hasPattern() const { return !pattern.isEmpty(); }
    // Why the pattern cannot be searched for: a regular expression that does not compile.
    std::optional<PatternError> error() const;

    // The first match after the selection, or, wrapping round, the first from the start.
    std::optional<Found> next(const QString& text, Range selection) const;
    // The last match before the selection, or, wrapping round, the last in the text.
    std::optional<Found> previous(const QString& text, Range selection) const;
    // What the selection becomes when it is itself a match; none when it is not.
    std::optional<QString> replacementFor(const QString& text, Range selection, const QString& with) const;
    // Where a match found stands among every match from the start, counted from 1, and how many
    // there are.
    struct Count {
        qsizetype number = 0;
        qsizetype total = 0;
    };
    Count count(const QString& text, Range match) const;
    // Every match from the start, in order and none overlapping another, with what it becomes.
    std::vector<Replacement> replaceAll(const QString& text, const QString& with) const;

private:
    bool searchable() const { return hasPattern() && expression.isValid(); }
    // The first match starting at from or later; without a match when there is none. The subject
    // is checked once per search, not once per match: each check reads the whole text.
    QRegularExpressionMatch matchFrom(const QString& text, qsizetype from, QRegularExpression::MatchOptions checks) const;
    std::optional<Range> firstFrom(const QString& text, qsizetype from, QRegularExpression::MatchOptions checks) const;
    bool isWhole(const QString& text, Range match) const;
    QString expanded(const QRegularExpressionMatch& match, const QString& with) const;
    // Every match from the start, in order and none overlapping another.
    void forEachMatch(const QString& text, const std::function<void(const QRegularExpressionMatch&)>& take) const;

    QString pattern;
    Options options;
    QRegularExpression expression;
};

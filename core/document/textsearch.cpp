/*
 * Searches a code box's text for a plain string or a regular expression: forwards, backwards, for
 * counting and for replacing. The constructor compiles the pattern once. It escapes a plain
 * pattern and puts a line-end verb before a regular expression. Every search goes through
 * matchFrom, which retries past matches that fail the whole-word test. count and replaceAll walk
 * the non-overlapping matches through forEachMatch. With an empty or invalid pattern, every search
 * finds nothing.
 */
#include "textsearch.h"

namespace {

// A page's lines end in CR LF, LF or CR: ^, $ and . know all three.
const QString anyLineEnd = QStringLiteral("(*ANYCRLF)");

bool isWordCharacter(QChar c)
{
    // Combining marks count as word characters, so a letter in decomposed form stays inside its
    // word.
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
}

// Whether the offset falls between two characters of one word.
bool insideWord(const QString& text, qsizetype at)
{
    return at > 0 && at < text.size() && isWordCharacter(text[at - 1]) && isWordCharacter(text[at]);
}

// The offset of the character after the one at the offset, a pair of surrogates counting as one.
qsizetype stepPast(const QString& text, qsizetype at)
{
    const bool pair = at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
    return at + (pair ? 2 : 1);
}

// A text that is valid UTF-16 is not checked again for each match.
QRegularExpression::MatchOptions checksFor(const QString& text)
{
    // The check is skipped only for valid text, because the library leaves unchecked invalid
    // UTF-16 undefined.
    return text.isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                               : QRegularExpression::NoMatchOption;
}

TextSearch::Range rangeOf(const QRegularExpressionMatch& match)
{
    return {match.capturedStart(), match.capturedEnd()};
}

}  // namespace

TextSearch::TextSearch(const QString& pattern, Options options)
    : pattern(pattern)
    , options(options)
{
    QRegularExpression::PatternOptions flags = QRegularExpression::MultilineOption;
    if (!options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    if (options.regularExpression)
        flags |= QRegularExpression::UseUnicodePropertiesOption;
    expression.setPatternOptions(flags);
    expression.setPattern(options.regularExpression ? anyLineEnd + pattern : QRegularExpression::escape(pattern));
}

std::optional<TextSearch::PatternError> TextSearch::error() const
{
    if (expression.isValid())
        return std::nullopt;
    // The offset is moved back past the verb so that it points into the pattern as typed. An error
    // inside the verb clamps to 0.
    const qsizetype prefix = options.regularExpression ? anyLineEnd.size() : 0;
    return PatternError{expression.errorString(), qMax<qsizetype>(0, expression.patternErrorOffset() - prefix)};
}

QRegularExpressionMatch TextSearch::matchFrom(const QString& text, qsizetype from,
                                              QRegularExpression::MatchOptions checks) const
{
    QRegularExpressionMatch match;
    // A match that fails the whole-word test restarts the search one character after that match's
    // start, so a later match can still qualify. The loop includes text.size(), so an empty match
    // at the very end can be found.
    for (qsizetype at = from; at <= text.size(); at = stepPast(text, match.capturedStart())) {
        match = expression.match(text, at, QRegularExpression::NormalMatch, checks);
        if (!match.hasMatch() || isWhole(text, rangeOf(match)))
            return match;
    }
    return QRegularExpressionMatch();
}

std::optional<TextSearch::Range> TextSearch::firstFrom(const QString& text, qsizetype from,
                                                       QRegularExpression::MatchOptions checks) const
{
    const QRegularExpressionMatch match = matchFrom(text, from, checks);
    if (!match.hasMatch())
        return std::nullopt;
    return rangeOf(match);
}

bool TextSearch::isWhole(const QString& text, Range match) const
{
    return !options.wholeWord || (!insideWord(text, match.start) && !insideWord(text, match.end));
}

std::optional<TextSearch::Found> TextSearch::next(const QString& text, Range selection) const
{
    if (!searchable())
        return std::nullopt;
    const QRegularExpression::MatchOptions checks = checksFor(text);
    std::optional<Range> match = firstFrom(text, selection.end, checks);
    // An empty match where the caret stands is the one found last: the search goes on past it.
    if (match && *match == selection)
        match = match->end < text.size() ? firstFrom(text, stepPast(text, match->end), checks) : std::nullopt;
    if (match)
        return Found{*match, false};
    if (const auto first = firstFrom(text, 0, checks))
        return Found{*first, true};
    return std::nullopt;
}

std::optional<TextSearch::Found> TextSearch::previous(const QString& text, Range selection) const
{
    if (!searchable())
        return std::nullopt;
    // A regular expression is only searched forwards, so every match is met on the way, overlapping
    // ones included, until one past the selection has been seen.
    const QRegularExpression::MatchOptions checks = checksFor(text);
    std::optional<Range> before;
    std::optional<Range> last;
    // Each new search starts one character after the previous match's start, so overlapping
    // matches are seen. For "aa" in "aaa" with the caret at 3, the loop meets 0 to 2 and 1 to 3
    // and returns 1 to 3.
    for (auto match = firstFrom(text, 0, checks); match;
         match = match->start < text.size() ? firstFrom(text, stepPast(text, match->start), checks) : std::nullopt) {
        // The loop stops at the selection only once an earlier match exists. Otherwise it runs on,
        // so that last ends as the text's final match.
        if (match->start >= selection.start && before)
            break;
        // A match equal to the selection is passed over, so an empty match at the caret is not
        // found again.
        if (match->end <= selection.start && *match != selection)
            before = match;
        last = match;
    }
    if (before)
        return Found{*before, false};
    if (last)
        return Found{*last, true};
    return std::nullopt;
}

std::optional<QString> TextSearch::replacementFor(const QString& text, Range selection, const QString& with) const
{
    if (!searchable())
        return std::nullopt;
    // The match is anchored at the selection's start. It must also end at the selection's end and
    // pass the whole-word test, otherwise nothing is replaced.
    const QRegularExpressionMatch match = expression.match(text, selection.start, QRegularExpression::NormalMatch,
                                                           QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch() || rangeOf(match) != selection || !isWhole(text, selection))
        return std::nullopt;
    return expanded(match, with);
}

void TextSearch::forEachMatch(const QString& text, const std::function<void(const QRegularExpressionMatch&)>& take) const
{
    if (!searchable())
        return;
    const QRegularExpression::MatchOptions checks = checksFor(text);
    for (qsizetype at = 0; at <= text.size();) {
        const QRegularExpressionMatch match = matchFrom(text, at, checks);
        if (!match.hasMatch())
            break;
        take(match);
        // After an empty match the next one starts a character later.
        at = match.capturedLength() > 0 ? match.capturedEnd() : stepPast(text, match.capturedEnd());
    }
}

TextSearch::Count TextSearch::count(const QString& text, Range match) const
{
    Count count;
    forEachMatch(text, [&](const QRegularExpressionMatch& each) {
        ++count.total;
        // number ends as the position of the last match starting at or before the given one.
        // Matches at 0, 4 and 9 with match.start 4 give 2 of 3; it stays 0 when no match starts
        // that early.
        if (each.capturedStart() <= match.start)
            count.number = count.total;
    });
    return count;
}

std::vector<TextSearch::Replacement> TextSearch::replaceAll(const QString& text, const QString& with) const
{
    std::vector<Replacement> replacements;
    forEachMatch(text, [&](const QRegularExpressionMatch& match) {
        replacements.push_back({rangeOf(match), expanded(match, with)});
    });
    return replacements;
}

QString TextSearch::expanded(const QRegularExpressionMatch& match, const QString& with) const
{
    if (!options.regularExpression)
        return with;
    QString result;
    for (qsizetype i = 0; i < with.size(); ++i) {
        const QChar c = with[i];
        const QChar after = i + 1 < with.size() ? with[i + 1] : QChar();
        // A non-digit, or no character, after c gives a value outside 0 to 9, which the range test
        // rejects.
        const int group = after.unicode() - '0';
        const int lowest = c == QLatin1Char('$') ? 1 : 0;
        // A group the pattern lacks is not expanded, and neither is $0. So "$0" is written as is,
        // and "\5" with two groups writes "\5".
        if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && group >= lowest && group <= 9 &&
            group <= expression.captureCount()) {
            result += match.captured(group);
            ++i;
        } else if (c == QLatin1Char('\\') && (after == QLatin1Char('\\') || after == QLatin1Char('$'))) {
            result += after;
            ++i;
        } else if (c == QLatin1Char('\\') && after == QLatin1Char('n')) {
            // This writes the page's own line end, CR LF by default.
            result += options.lineEnd;
            ++i;
        } else if (c == QLatin1Char('\\') && after == QLatin1Char('t')) {
            result += QLatin1Char('\t');
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

/*
 * Finds every empty attribute slot by matching one pattern over the whole text on each call. It
 * then picks the nearest slot in the asked direction, wrapping round to the other end when there
 * is none.
 */
#include "attributeslots.h"

#include <QRegularExpression>

#include <vector>

namespace AttributeSlots {

namespace {

// Inside a tag, an attribute name, its equals sign and an empty value up to the tag's end.
const QRegularExpression emptySlot(QStringLiteral(R"(<[a-z][^<>]*\s[a-z][^\s=<>]*\s*=\s*(?:mailto:)?(?=>))"),
                                   QRegularExpression::CaseInsensitiveOption);

// The lookahead ends each match right before the tag's ">", so a match's end is the slot offset.
std::vector<qsizetype> slotsOf(const QString& text)
{
    std::vector<qsizetype> found;
    for (QRegularExpressionMatchIterator matches = emptySlot.globalMatch(text); matches.hasNext();)
        found.push_back(matches.next().capturedEnd());
    return found;
}

}  // namespace

std::optional<qsizetype> after(const QString& text, qsizetype caret)
{
    const std::vector<qsizetype> found = slotsOf(text);
    for (const qsizetype slot : found) {
        // The test is strictly greater, so a caret already at a slot moves on to the next slot.
        if (slot > caret)
            return slot;
    }
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::optional<qsizetype> before(const QString& text, qsizetype caret)
{
    const std::vector<qsizetype> found = slotsOf(text);
    for (auto slot = found.rbegin(); slot != found.rend(); ++slot) {
        if (*slot < caret)
            return *slot;
    }
    if (found.empty())
        return std::nullopt;
    return found.back();
}

}  // namespace AttributeSlots

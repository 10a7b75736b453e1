#pragma once

#include <QString>

#include <optional>

// The values the toolbox leaves for the person to fill in: an attribute with nothing after its
// equals sign but blanks (and, in the e-mail link, "Mailto:") before the tag's end, as in
// "<A HREF =>", "<A HREF = Mailto:>", "<IMG SRC =>", "<TABLE BORDER = >", "<SCRIPT LANGUAGE=>".
// A slot is the offset where its value goes, right before the ">"; offsets count UTF-16 units.
namespace AttributeSlots {

// The first slot after the caret, or, round from the start, the first of the text.
std::optional<qsizetype> after(const QString& text, qsizetype caret);

// The last slot before the caret, or, round from the end, the last of the text.
std::optional<qsizetype> before(const QString& text, qsizetype caret);

}  // namespace AttributeSlots

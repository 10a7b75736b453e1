#pragma once

#include <QColor>

class QPalette;

// What a piece of a page's code shows, and the colour it takes on the box's paper: the HTML
// lexer's styles and the style sheets' indicators colour by the same roles.
namespace CodeColours {

enum class Role { Text, Tag, Unknown, Attribute, Value, Comment, Entity, Keyword, Number };

// The role's colour on paper of the palette's base colour, with the contrast body text needs.
QColor colour(Role role, const QPalette& palette);

}  // namespace CodeColours

/*
 * Narrows the drop-down arrow of combo boxes to arrowWidth pixels and hands the freed width to the
 * edit field, on top of the proxied style's own rects. Only the arrow and edit-field rects of
 * combo boxes change; every other control and part comes back as the base style computes it.
 */
#include "narrowarrowstyle.h"

#include <QStyleOption>

namespace {

// Wide enough for the arrow the common styles draw, with a pixel or two on either side of it.
constexpr int arrowWidth = 13;

}  // namespace

QRect NarrowArrowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl part, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_ComboBox || (part != SC_ComboBoxArrow && part != SC_ComboBoxEditField))
        return rect;
    // The spare width is always measured on the base style's arrow, also when the edit field is
    // asked for, so both parts move by the same amount and stay edge to edge: an arrow 20 wide
    // leaves 7.
    const int spare = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width() - arrowWidth;
    if (spare <= 0)
        return rect;
    const bool arrowOnRight = option->direction != Qt::RightToLeft;
    if (part == SC_ComboBoxArrow) {
        if (arrowOnRight)
            rect.setLeft(rect.left() + spare);
        else
            rect.setRight(rect.right() - spare);
    } else if (arrowOnRight) {
        rect.setRight(rect.right() + spare);
    } else {
        rect.setLeft(rect.left() - spare);
    }
    return rect;
}

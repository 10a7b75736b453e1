#pragma once

#include <QProxyStyle>

// The application's style with a narrower drop-down arrow on combo boxes, so that a combo box
// drawn a few letters wide still shows its text whole; the room the arrow gives up goes to the
// edit part.
class NarrowArrowStyle : public QProxyStyle {
    Q_OBJECT
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
};

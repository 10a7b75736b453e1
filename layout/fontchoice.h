#pragma once

#include "formlayout.h"
#include "narrowarrowstyle.h"

#include <QFont>
#include <QStringList>

#include <initializer_list>
#include <span>
#include <vector>

class QStyle;

// Chooses the one application font at which the fixed-layout windows hold: every button's caption
// fits inside the button with the style's margins, a check box's beside its indicator, a label's
// inside the label, and a combo box shows its text and any digit whole. The windows were drawn for a small dialog font, and the desktop's default is often larger.
class FontChoice {
public:
    // style draws the buttons; the combo boxes are drawn with a NarrowArrowStyle over it.
    FontChoice(const QStyle* style, std::initializer_list<std::span<const ControlPlace>> forms);

    // Below this size the default family gives way to a narrower one.
    static constexpr qreal legibleFloor = 8;

    // The families tried, in order, where the default family would fall below the floor.
    static QStringList narrowFamilies();

    // The platform default's family at the largest size not above the default at which the
    // windows hold, or a narrow family at the largest such size where that is below the floor.
    QFont choose(const QFont& platformDefault) const;

    bool fits(const QFont& font) const;

private:
    bool captionFits(const ControlPlace& control, const QFontMetrics& metrics) const;
    // The largest of from, from - step, ... down to at least floor at which font fits, or 0.
    qreal largestFittingSize(QFont font, qreal from, qreal floor) const;

    const QStyle* style;
    NarrowArrowStyle comboStyle;
    std::vector<ControlPlace> controls;
};

/*
 * Picks the application font at which every captioned control of the given forms holds. The
 * constructor keeps the captioned controls other than frames and others, captionFits measures one
 * caption against the room its control's style leaves, and fits requires all of them to hold.
 * choose lowers the size in half-point steps, first in the default family down to legibleFloor,
 * then in each installed narrow family and the default family down to smallestSize.
 */
#include "fontchoice.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOption>

namespace {

// From 9 points the tries are 9, 8.5, 8 and onward.
constexpr qreal sizeStep = 0.5;
// No window font is made smaller than this, whether the captions fit or not.
constexpr qreal smallestSize = 6;
// A line edit keeps two pixels on either side of its text, and scrolls a text that leaves it
// no pixel to spare.
constexpr int lineEditRoom = 2 * 2 + 1;

const QString digits = QStringLiteral("0123456789");

}  // namespace

FontChoice::FontChoice(const QStyle* style, std::initializer_list<std::span<const ControlPlace>> forms)
    : style(style)
{
    for (std::span<const ControlPlace> form : forms)
        for (const ControlPlace& control : form)
            if (control.caption && control.kind != ControlKind::Frame && control.kind != ControlKind::Other)
                controls.push_back(control);
}

QStringList FontChoice::narrowFamilies()
{
    return {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")};
}

bool FontChoice::fits(const QFont& font) const
{
    const QFontMetrics metrics(font);
    for (const ControlPlace& control : controls) {
        if (!captionFits(control, metrics))
            return false;
    }
    return true;
}

bool FontChoice::captionFits(const ControlPlace& control, const QFontMetrics& metrics) const
{
    // A 1200 by 375 twip button gives an 80 by 25 pixel rect.
    const QRect rect(0, 0, FormLayout::pixels(control.width), FormLayout::pixels(control.height));
    const QString caption = QString::fromLatin1(control.caption);
    // TextShowMnemonic leaves the mnemonic's ampersand out of the width, so "&Open" is measured as
    // "Open".
    const QSize text = metrics.size(Qt::TextShowMnemonic, caption);
    const auto within = [&text](QSize room) { return text.width() <= room.width() && text.height() <= room.height(); };
    QStyleOptionButton button;
    button.rect = rect;
    button.text = caption;
    button.fontMetrics = metrics;
    switch (control.kind) {
    case ControlKind::Button: {
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &button);
        // The button margin is taken off the contents rect both ways before the caption is
        // compared.
        return within(style->subElementRect(QStyle::SE_PushButtonContents, &button).size() - QSize(margin, margin));
    }
    case ControlKind::CheckBox:
        // The box's text stands beside its indicator.
        return within(style->subElementRect(QStyle::SE_CheckBoxContents, &button).size());
    case ControlKind::Label:
        return within(rect.size());
    case ControlKind::ComboBox: {
        QStyleOptionComboBox option;
        option.rect = rect;
        option.editable = true;
        option.fontMetrics = metrics;
        // The edit field comes from comboStyle, as the box is drawn, and the font's height must
        // fit it too.
        const QRect edit = comboStyle.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, nullptr);
        const auto shows = [&](const QString& shown) {
            return metrics.horizontalAdvance(shown) + lineEditRoom <= edit.width();
        };
        // The box shows its caption until a level is chosen, then the level's digit.
        if (metrics.height() > edit.height() || !shows(caption))
            return false;
        for (const QChar digit : digits)
            if (!shows(digit))
                return false;
        return true;
    }
    case ControlKind::Frame:
    case ControlKind::Other:
        break;
    }
    return true;
}

qreal FontChoice::largestFittingSize(QFont font, qreal from, qreal floor) const
{
    for (qreal size = from; size >= floor; size -= sizeStep) {
        font.setPointSizeF(size);
        if (fits(font))
            return size;
    }
    // A result of 0 tells choose that nothing from from down to floor fits; it reads as false
    // there.
    return 0;
}

QFont FontChoice::choose(const QFont& platformDefault) const
{
    QFont font = platformDefault;
    // A font set in pixels reports -1 here, so its point size comes from QFontInfo.
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    if (const qreal fitting = largestFittingSize(font, size, legibleFloor)) {
        font.setPointSizeF(fitting);
        return font;
    }
    QStringList families = narrowFamilies();
    families.removeIf([](const QString& family) { return !QFontDatabase::hasFamily(family); });
    // With no narrow family installed the default family goes below the floor instead.
    families.append(platformDefault.family());
    for (const QString& family : families) {
        font.setFamily(family);
        // With a 9 point default and no fit at 8, each narrow family is tried at 9, 8.5 and down
        // to 6.
        if (const qreal fitting = largestFittingSize(font, size, smallestSize)) {
            font.setPointSizeF(fitting);
            return font;
        }
    }
    // Here font still has the default family, the last one tried.
    font.setPointSizeF(smallestSize);
    return font;
}

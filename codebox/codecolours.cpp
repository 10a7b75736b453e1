#include "codecolours.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace CodeColours {

namespace {

// The contrast that body text needs against its paper (WCAG 2).
constexpr double readableContrast = 4.5;

double relativeLuminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Hue {
    int degrees;
    double saturation;
};

Hue hueOf(Role role)
{
    switch (role) {
    case Role::Tag:
        return {220, 0.85};
    case Role::Unknown:
        return {0, 0.8};
    case Role::Attribute:
        return {25, 0.8};
    case Role::Value:
        return {135, 0.7};
    case Role::Comment:
        return {0, 0.0};
    case Role::Entity:
        return {300, 0.6};
    case Role::Keyword:
        return {265, 0.7};
    case Role::Number:
        return {185, 0.8};
    case Role::Text:
        break;
    }
    return {0, 0.0};
}

}  // namespace

QColor colour(Role role, const QPalette& palette)
{
    const QColor paper = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    if (role == Role::Text)
        return text;
    // Dark paper takes light colours and light paper dark ones, as far from the paper as the
    // contrast needs, and no further, so that the hues stay told apart.
    const bool darkPaper = relativeLuminance(paper) < relativeLuminance(text);
    const Hue hue = hueOf(role);
    const int step = darkPaper ? 5 : -5;
    for (int percent = darkPaper ? 65 : 45; percent >= 0 && percent <= 100; percent += step) {
        const QColor candidate = QColor::fromHslF(hue.degrees / 360.0, hue.saturation, percent / 100.0);
        if (contrast(candidate, paper) >= readableContrast)
            return candidate;
    }
    // Paper of middle grey leaves no colour readable: the palette's text is what its theme offers.
    return text;
}

}  // namespace CodeColours

#include "headingbox.h"

#include "narrowarrowstyle.h"

#include <QLineEdit>

HeadingBox::HeadingBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // The box is drawn only a few letters wide: a narrower arrow leaves its edit part room for one.
    auto* narrowArrow = new NarrowArrowStyle;
    narrowArrow->setParent(this);
    setStyle(narrowArrow);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
              QStringLiteral("6")});
    setCurrentIndex(-1);
    disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
}

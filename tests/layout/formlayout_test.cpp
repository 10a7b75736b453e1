#include "formlayout.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>

// A window's table and its controls are made apart, so a name or kind that does not match is
// caught when the window lays itself out, in every build.
TEST(FormLayoutDeathTest, ATableThatDoesNotMatchItsFormStopsTheProgramNamingTheControl)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QWidget form;
    form.setObjectName(QStringLiteral("FormX"));
    FormLayout::make<QComboBox>(&form, "CboLevels");
    const ControlPlace unknownName[] = {{"CmdMissing", ControlKind::Button, 0, 0, 975, 375, 0, "Missing"}};
    const ControlPlace wrongKind[] = {{"CboLevels", ControlKind::Button, 0, 0, 975, 375, 0, "Levels"}};

    EXPECT_DEATH(FormLayout::apply(&form, unknownName), "FormX holds no control CmdMissing");
    EXPECT_DEATH(FormLayout::apply(&form, wrongKind), "FormX holds no control CboLevels");
}

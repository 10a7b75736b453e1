#include "linedialog.h"
#include "unattended.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Once the real dialog is up: notes what it shows, then types the keys into it.
void answerWithKeys(const QString& digits, Qt::Key last, QString* label, int* maximum, int* value)
{
    // The lambda captures the pointers by value. Their targets outlive it because ask blocks until
    // the dialog closes.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        *label = dialog->labelText();
        *maximum = dialog->intMaximum();
        *value = dialog->intValue();
        QWidget* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        // Ctrl+A selects the prefilled value so typed digits replace it. The field starts at 3,
        // and typing 7 must give 7, not 37.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, digits);
        QTest::keyClick(field, last);
    });
}

}  // namespace

TEST(LineDialog, ThePersonSeesTheCaretsPlaceAndTypesALine)
{
    const Unattended::Typist typist;
    QWidget owner;
    LineDialog lines(&owner);
    QString label;
    int maximum = 0;
    int value = 0;
    answerWithKeys(QStringLiteral("7"), Qt::Key_Return, &label, &maximum, &value);
    // Line, column and line count. The dialog's maximum is the count and its start value the
    // current line.
    EXPECT_EQ(lines.ask(&owner, {3, 5, 10}), 7);
    EXPECT_TRUE(label.contains(QStringLiteral("line 3, column 5, of 10 lines"))) << label.toStdString();
    EXPECT_EQ(maximum, 10);
    EXPECT_EQ(value, 3);

    answerWithKeys(QStringLiteral("4"), Qt::Key_Escape, &label, &maximum, &value);
    // Escape cancels even after digits were typed, so ask gives nullopt.
    EXPECT_EQ(lines.ask(&owner, {3, 5, 10}), std::nullopt);
}

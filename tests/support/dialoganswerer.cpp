/*
 * Presses Esc on each new modal box it finds, polling every 20 ms, and records the window each box
 * belonged to.
 */
#include "dialoganswerer.h"

#include <QApplication>
#include <QTest>

DialogAnswerer::DialogAnswerer()
{
    QObject::connect(&timer, &QTimer::timeout, [this] {
        QWidget* box = QApplication::activeModalWidget();
        // last keeps a box that is still closing from being answered twice; a deleted box leaves
        // the QPointer null.
        if (!box || box == last)
            return;
        last = box;
        // A box with no parent is recorded as nullptr.
        owners << (box->parentWidget() ? box->parentWidget()->window() : nullptr);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    timer.start(20);
}

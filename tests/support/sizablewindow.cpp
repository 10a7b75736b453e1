/*
 * Checks that a shown top-level window is a normal resizable window with title, minimise, maximise
 * and close buttons, reading the flags from the native handle. It then maximises it, waits for it
 * to grow, and restores it to its designed size.
 */
#include "sizablewindow.h"

#include "waiting.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

void expectSizableWithTitleButtons(QWidget* window)
{
    SCOPED_TRACE(window->objectName().toStdString());
    ASSERT_TRUE(window->isWindow());
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    // The flags the window system is given, not only those the widget was built with.
    const Qt::WindowFlags flags = handle->flags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // An unlimited maximum means the window system may enlarge the window.
    EXPECT_EQ(handle->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // A minimum below the current size means it may also shrink.
    EXPECT_LT(handle->minimumSize().width(), handle->width());
    EXPECT_LT(handle->minimumSize().height(), handle->height());

    const QSize designed = window->size();
    window->showMaximized();
    // Maximising is done by the window system later, so the growth is awaited rather than read at
    // once.
    EXPECT_TRUE(waitFor([&] { return window->width() > designed.width(); }, 3000));
    EXPECT_GT(window->height(), designed.height());
    window->showNormal();
    // Restoring must give back the exact designed size, which also leaves the window as it was for
    // later checks.
    EXPECT_TRUE(waitFor([&] { return window->size() == designed; }, 3000));
}

/*
 * Checks the splash window: its size, flags, colours and label layout, given in twips and divided
 * by 15 into pixels, its fixed place in the middle of the screen, and its hand-over to the main
 * window. Each test builds a frmSplash with an empty editor slot, a maker for the editor and a
 * fresh program folder. The splash loads the editor into that slot while it shows, and its
 * single-shot Timer1 later hands over. The first two tests stop Timer1 and delete the splash
 * themselves, so the hand-over never runs while they look.
 */
#include "browserpane.h"
#include "codebox.h"
#include "form1.h"
#include "frmsplash.h"
#include "loadededitor.h"
#include "pagefile.h"
#include "programfolder.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <memory>

TEST(Splash, IsRedOnBlackWithTheDesignedControls)
{
    ProgramFolder folder;
    std::unique_ptr<EditorWindow> editor;
    // A QPointer, so the splash going away on its own leaves a null here rather than a dangling
    // pointer.
    QPointer<frmSplash> splash = new frmSplash(editor, LoadedEditor::maker(testProfile()), folder.path());
    // Twips divided by 15 give pixels: 7590 / 15 = 506 wide and 4710 / 15 = 314 high.
    EXPECT_EQ(splash->size(), QSize(7590 / 15, 4710 / 15));
    EXPECT_TRUE(splash->windowFlags() & Qt::SplashScreen);  // no task-bar entry
    EXPECT_FALSE(splash->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(splash->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(splash->fraMainFrame->geometry(), QRect(120 / 15, 0, 7380 / 15, 4590 / 15));
    EXPECT_EQ(splash->Picture1->pixmap().size(), QSize(104, 160));
    EXPECT_EQ(splash->Picture1->pos(), QPoint(480 / 15, 1080 / 15));

    struct Label {
        QLabel* label;
        const char* text;
        const char* family;
        qreal points;
        bool italic;
        bool rightAligned;
        int left, top, width;  // twips
    };
    const Label labels[] = {
        {splash->lblProductName, "Ostrakite", "Arial", 32.25, false, false, 2640, 1440, 3600},
        {splash->lblCompanyProduct, "Brindlecot", "Architech", 24, true, false, 2640, 840, 3120},
        {splash->lblPlatform, "For Windows 95", "Arial", 15.75, false, true, 4605, 2880, 2430},
        {splash->lblVersion, "Version 1.0", "Arial", 12, false, true, 5760, 2520, 1275},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.text);
        EXPECT_EQ(l.label->parentWidget(), splash->fraMainFrame);
        EXPECT_EQ(l.label->text(), QString::fromLatin1(l.text));
        EXPECT_EQ(l.label->font().family(), QString::fromLatin1(l.family));
        EXPECT_DOUBLE_EQ(l.label->font().pointSizeF(), l.points);
        EXPECT_TRUE(l.label->font().bold());
        EXPECT_EQ(l.label->font().italic(), l.italic);
        EXPECT_EQ(l.label->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(l.label->size(), l.label->sizeHint());  // sized to its text
        EXPECT_EQ(l.label->y(), l.top / 15);
        if (l.rightAligned) {
            // right() is the last pixel inside the label, so one more is its right edge;
            // lblPlatform and lblVersion both end at 7035 / 15 = 469.
            EXPECT_EQ(l.label->geometry().right() + 1, (l.left + l.width) / 15);
        } else {
            EXPECT_EQ(l.label->x(), l.left / 15);
        }
    }
    // Stopped first, so the timer cannot fire and hand over while the test deletes the splash
    // itself.
    splash->Timer1->stop();
    delete splash;
}

TEST(Splash, StandsFixedInTheMiddleOfTheScreenWithoutTitleButtons)
{
    ProgramFolder folder;
    std::unique_ptr<EditorWindow> editor;
    QPointer<frmSplash> splash = new frmSplash(editor, LoadedEditor::maker(testProfile()), folder.path());
    // The native window must exist and be exposed before its geometry, size limits and frame can
    // be read.
    ASSERT_TRUE(windowExposed(splash));
    QWindow* window = splash->windowHandle();
    const QSize size(7590 / 15, 4710 / 15);
    EXPECT_EQ(window->geometry().size(), size);
    // Minimum and maximum equal to the size keep the user from resizing it.
    EXPECT_EQ(window->minimumSize(), size);
    EXPECT_EQ(window->maximumSize(), size);
    EXPECT_EQ(window->frameMargins(), QMargins());
    // With no frame margins, the frame's centre is the window's, and it must match the centre of
    // the screen's free area.
    EXPECT_EQ(window->frameGeometry().center(), window->screen()->availableGeometry().center());
    const Qt::WindowFlags flags = window->flags();
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowSystemMenuHint | Qt::WindowTitleHint));
    splash->Timer1->stop();
    delete splash;
}

namespace {

// Notes, on a clock started by the splash window's show event, when the main window is shown. It
// plays a window system that takes its time to make the splash's window.
class ShowClock : public QObject {
public:
    QElapsedTimer sinceSplash;
    // Stays -1 until the main window is first shown after the splash, which the test reads as
    // "never shown".
    qint64 mainShownAfter = -1;  // nanoseconds

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Stalls 200 ms when the splash's native window is made, before its Show arrives, so any
        // timer counted from before the show would hand over in less than five seconds of splash.
        if (event->type() == QEvent::WinIdChange && watched->objectName() == QLatin1String("frmSplash"))
            QThread::msleep(200);
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            // Only the first splash Show starts the clock, and only the first main window Show
            // after it is noted.
            if (watched->objectName() == QLatin1String("frmSplash") && !sinceSplash.isValid())
                sinceSplash.start();
            else if (watched->objectName() == QLatin1String("Form1") && mainShownAfter < 0 && sinceSplash.isValid())
                mainShownAfter = sinceSplash.nsecsElapsed();
        }
        // Returning false lets every event go on to its object, so the filter only watches.
        return false;
    }
};

}  // namespace

TEST(Splash, TheMainWindowIsNeverShownBeforeFiveSecondsOfSplash)
{
    ShowClock clock;
    // Installed before the splash is made, so the Show its constructor causes is caught; the
    // assert below relies on that.
    qApp->installEventFilter(&clock);
    ProgramFolder folder;
    std::unique_ptr<EditorWindow> editor;
    QPointer<frmSplash> splash = new frmSplash(editor, LoadedEditor::maker(testProfile()), folder.path());
    ASSERT_TRUE(clock.sinceSplash.isValid());
    QSignalSpy gone(splash, &QObject::destroyed);
    // Waits up to 30 s for the splash to delete itself at hand-over, running the event loop
    // meanwhile.
    EXPECT_TRUE(gone.wait(30000));
    qApp->removeEventFilter(&clock);
    ASSERT_GE(clock.mainShownAfter, 0) << "the main window was not shown";
    // Five seconds are 5000 * 1000 * 1000 = 5e9 nanoseconds, the unit of nsecsElapsed.
    EXPECT_GE(clock.mainShownAfter, qint64(5000) * 1000 * 1000) << "shown after " << clock.mainShownAfter << " ns";
}

TEST(Splash, LoadsTheMainWindowHiddenAndHandsOverOnceWhenItsTimerFires)
{
    ProgramFolder folder;
    std::unique_ptr<EditorWindow> editor;
    QPointer<frmSplash> splash = new frmSplash(editor, LoadedEditor::maker(testProfile()), folder.path());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->Timer1->interval(), 5000);
    EXPECT_TRUE(splash->Timer1->isActive());
    EXPECT_TRUE(splash->Timer1->isSingleShot());
    EXPECT_EQ(splash->Timer1->timerType(), Qt::PreciseTimer);  // never a little early
    // The test fires the timer itself once it has looked, however long the loading takes here.
    splash->Timer1->stop();

    // The splash fills the editor slot while the event loop runs; waitFor keeps it turning until
    // the slot holds an editor.
    ASSERT_TRUE(waitFor([&] { return editor != nullptr; }, 30000));
    auto* form = qobject_cast<Form1*>(editor->window());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->testAttribute(Qt::WA_WState_Created));  // ready to be shown at once
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ostrakite"));
    EXPECT_TRUE(form->Txthtml->isHidden());
    EXPECT_TRUE(form->Txthtml->wholeText().isEmpty());
    // The start page is loading while the splash still shows.
    const QUrl start = QUrl::fromLocalFile(PageFile::startPagePath(folder.path()));
    // Wbrtest's URL turns to the start page file in the program folder, with the form still
    // hidden.
    EXPECT_TRUE(waitFor([&] { return form->Wbrtest->url() == start; }, 30000));

    // A click or a key on the splash does not hand over.
    QTest::mouseClick(splash, Qt::LeftButton);
    QTest::keyClick(splash, Qt::Key_Escape);
    EXPECT_FALSE(splash.isNull());
    EXPECT_FALSE(form->isVisible());

    const QPointer<QTimer> timer = splash->Timer1;
    // Emits the timeout signal by name, as a fired timer would, even though the test stopped it.
    QMetaObject::invokeMethod(timer, "timeout");
    ASSERT_TRUE(waitFor([&] { return splash.isNull(); }, 30000));
    EXPECT_TRUE(form->isVisible());

    // Nothing fires again: the timer went with the splash, and the main window is the one window
    // shown.
    EXPECT_TRUE(timer.isNull());
    // Counts visible top-level widgets; only the main form may remain.
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        shown += window->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

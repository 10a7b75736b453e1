#include "frmsplash.h"

#include "editorwindow.h"
#include "formlayout.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

constexpr ControlPlace splashLayout[] = {
    {"fraMainFrame", ControlKind::Frame, 120, 0, 7380, 4590, -1, nullptr},
    {"Picture1", ControlKind::Label, 480, 1080, 1620, 2460, -1, nullptr},
    {"lblProductName", ControlKind::Label, 2640, 1440, 3600, 765, -1, "Ostrakite"},
    {"lblCompanyProduct", ControlKind::Label, 2640, 840, 3120, 405, -1, "Brindlecot"},
    {"lblPlatform", ControlKind::Label, 4605, 2880, 2430, 360, -1, "For Windows 95"},
    {"lblVersion", ControlKind::Label, 5760, 2520, 1275, 285, -1, "Version 1.0"},
};

constexpr int clientWidth = 7590;
constexpr int clientHeight = 4710;
constexpr int handOverMilliseconds = 5000;

using FormLayout::make;

QLabel* makeLabel(QWidget* container, const char* name, const QString& family, qreal points, bool italic,
                  Qt::Alignment alignment)
{
    auto* label = make<QLabel>(container, name);
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(italic);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

// A label sizes itself to its text; a right-aligned one keeps its right edge.
void fitToText(QLabel* label)
{
    const QRect designed = label->geometry();
    label->adjustSize();
    if (label->alignment() & Qt::AlignRight)
        label->move(designed.right() - label->width() + 1, designed.top());
}

}  // namespace

frmSplash::frmSplash(std::unique_ptr<EditorWindow>& mainWindow, Loader load, const QString& applicationFolder,
                     const QStringList& pages)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , form1(mainWindow)
    , load(std::move(load))
    , applicationFolder(applicationFolder)
    , pages(pages)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette redOnBlack = palette();
    redOnBlack.setColor(QPalette::Window, Qt::black);
    redOnBlack.setColor(QPalette::WindowText, Qt::red);
    setPalette(redOnBlack);
    setAutoFillBackground(true);

    fraMainFrame = make<QGroupBox>(this, "fraMainFrame");
    Picture1 = make<QLabel>(fraMainFrame, "Picture1");
    lblProductName = makeLabel(fraMainFrame, "lblProductName", QStringLiteral("Arial"), 32.25, false, Qt::AlignLeft);
    lblCompanyProduct = makeLabel(fraMainFrame, "lblCompanyProduct", QStringLiteral("Architech"), 24, true, Qt::AlignLeft);
    lblPlatform = makeLabel(fraMainFrame, "lblPlatform", QStringLiteral("Arial"), 15.75, false, Qt::AlignRight);
    lblVersion = makeLabel(fraMainFrame, "lblVersion", QStringLiteral("Arial"), 12, false, Qt::AlignRight);
    FormLayout::apply(this, splashLayout);

    Picture1->setPixmap(QPixmap(QDir(applicationFolder).filePath(QStringLiteral("logo.png"))));
    Picture1->adjustSize();
    for (QLabel* label : {lblProductName, lblCompanyProduct, lblPlatform, lblVersion})
        fitToText(label);

    setFixedSize(FormLayout::pixels(clientWidth), FormLayout::pixels(clientHeight));
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(handOverMilliseconds);
    // A coarse timer may fire up to 5% early, a quarter of a second short of the five seconds.
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    Form_Load();
    // The five seconds count from the moment the splash is shown, however long the window system
    // took to make its window.
    Timer1->start();
}

void frmSplash::Form_Load()
{
    show();
}

void frmSplash::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Loading the browser engine takes a while, so the main window loads only once the splash
    // has been painted and can be seen.
    if (!loadRequested) {
        loadRequested = true;
        QTimer::singleShot(0, this, &frmSplash::loadMainWindow);
    }
}

void frmSplash::loadMainWindow()
{
    // Once only: a library that could not be loaded says so in a message box, and the timer that
    // fires while it is up must not try again.
    if (loadTried)
        return;
    loadTried = true;
    form1 = load(applicationFolder);
    // Its window is made now, while it is hidden, so that the hand-over only has to show it.
    if (form1)
        form1->window()->winId();
}

void frmSplash::Timer1_Timer()
{
    loadMainWindow();
    // Without its main window the program is ending, and says why.
    if (!form1)
        return;
    form1->window()->show();
    close();
    // Once the hand-over is done and the event loop has turned, the program offers back what was
    // left unsaved when it last ended, and then opens the pages as if Open had been clicked.
    QTimer::singleShot(0, form1->window(), [editor = form1.get(), named = pages] { editor->openPages(named); });
}

#include "codebox.h"

#include "pagelexer.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QStringDecoder>

namespace {

bool assistiveTechnologyListens = false;

// QScintilla's own accessible counts every character before the caret whenever the caret moves,
// which makes each edit in a long page cost as much as reading it. While no assistive technology
// listens, a code box is described by a plain editable-text accessible instead.
QAccessibleInterface* plainAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("CodeBox") && object->isWidgetType() && !assistiveTechnologyListens)
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
    return nullptr;
}

}  // namespace

CodeBox::CodeBox(QWidget* parent)
    : QsciScintilla(parent)
{
    static const bool plainAccessibleInstalled = [] {
        assistiveTechnologyListens = QAccessible::isActive();
        QAccessible::installFactory(plainAccessible);
        return true;
    }();
    Q_UNUSED(plainAccessibleInstalled);
    describeForAssistiveTechnology(assistiveTechnologyListens);
    QAccessible::installActivationObserver(this);

    setUtf8(true);
    setEolMode(EolWindows);
    setWrapMode(WrapNone);
    setFont(QApplication::font());
    for (int margin = 0; margin < 5; ++margin)
        setMarginWidth(margin, 0);
    SendScintilla(SCI_SETMARGINLEFT, 0, 2L);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll width follows the longest line instead of a fixed guess.
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1UL);
    setLexer(new PageLexer(this));
    showRawBytes();
}

CodeBox::~CodeBox()
{
    QAccessible::removeActivationObserver(this);
}

void CodeBox::showRawBytes()
{
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t rawByte = 0x10FE00 + byte;
        const QByteArray character = QString::fromUcs4(&rawByte, 1).toUtf8();
        const QByteArray shown = QByteArray("x") + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        SendScintilla(SCI_SETREPRESENTATION, character.constData(), shown.constData());
    }
}

void CodeBox::accessibilityActiveChanged(bool active)
{
    assistiveTechnologyListens = active;
    describeForAssistiveTechnology(active);
    // The accessible made before the change is dropped, so that the next one asked for fits.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void CodeBox::describeForAssistiveTechnology(bool active)
{
    // QScintilla reports each insertion and deletion to assistive technology with the count of
    // characters before it; nothing else in the program listens to these notifications.
    SendScintilla(SCI_SETMODEVENTMASK, active ? static_cast<unsigned long>(SC_MODEVENTMASKALL) : 0UL);
}

QString CodeBox::wholeText() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    // QString::fromUtf8 would take a U+FEFF at the start for a byte-order mark and drop it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(bytes, length));
}

void CodeBox::replaceWholeText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    SendScintilla(SCI_GOTOPOS, 0UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void CodeBox::replaceRange(qsizetype start, qsizetype length, const QString& text)
{
    const long from = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, 0UL, static_cast<long>(start));
    const long to =
        SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(from), static_cast<long>(length));
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
}

void CodeBox::insertAtCaret(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
    SendScintilla(SCI_ENDUNDOACTION);
}

bool CodeBox::event(QEvent* event)
{
    // Esc belongs to the window's Cancel button; the box would otherwise claim it for itself.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->ignore();
        return false;
    }
    // A code box is a stop in its window's focus order like any other control: Tab and Shift+Tab
    // move on, and Ctrl+Tab types the tab character.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const Qt::KeyboardModifiers modifiers = static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier;
        if (key == Qt::Key_Tab && modifiers == Qt::ControlModifier) {
            SendScintilla(SCI_REPLACESEL, 0UL, "\t");
            return true;
        }
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
            QWidget::focusNextPrevChild(key == Qt::Key_Tab && modifiers == Qt::NoModifier);
            return true;
        }
    }
    return QsciScintilla::event(event);
}

void CodeBox::keyPressEvent(QKeyEvent* event)
{
    // QScintilla types a key's text only when its first UTF-16 unit is printable, which the first
    // half of a character beyond the Basic Multilingual Plane (an emoji) never is: it would be lost.
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command && !text.isEmpty() && text.front().isHighSurrogate() && QChar::isPrint(text.toUcs4().front())) {
        SendScintilla(SCI_REPLACESEL, 0UL, text.toUtf8().constData());
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

#include "codebox.h"

#include "markuphelp.h"
#include "pagelexer.h"
#include "rawbytes.h"

#include <Qsci/qscicommandset.h>

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QToolTip>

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

// Chords of the component that change the page by surprise, a slip away from the keys people use
// every day: case changes, cutting, deleting, swapping and duplicating lines. The zoom keys are the
// box's own, so that every spelling of plus reaches them.
constexpr QsciCommand::Command unboundCommands[] = {
    QsciCommand::SelectionLowerCase, QsciCommand::SelectionUpperCase, QsciCommand::LineCut,
    QsciCommand::LineDelete, QsciCommand::LineTranspose, QsciCommand::SelectionDuplicate,
    QsciCommand::ZoomIn, QsciCommand::ZoomOut,
};

// Ctrl with the key zooms in (+1), out (-1) or back to the normal size (0). Plus is typed with
// Shift on many keyboards and without it on the key it shares with equals; the keypad has its own.
struct ZoomKey {
    Qt::Key key;
    int step;
};
constexpr ZoomKey zoomKeys[] = {
    {Qt::Key_Plus, 1}, {Qt::Key_Equal, 1}, {Qt::Key_Minus, -1}, {Qt::Key_0, 0},
};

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
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE))
            emit textChanging();
    });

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
    for (const QsciCommand::Command command : unboundCommands)
        standardCommands()->find(command)->setKey(0);
    // Ctrl+Shift+Z redoes as Ctrl+Y does, as in most editors on this desktop.
    standardCommands()->find(QsciCommand::Redo)->setAlternateKey(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z).toCombined());
    showRawBytes();
    new MarkupHelp(this);
}

CodeBox::~CodeBox()
{
    QAccessible::removeActivationObserver(this);
}

void CodeBox::showRawBytes()
{
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray character = RawBytes::character(static_cast<unsigned char>(byte)).toUtf8();
        const QByteArray shown = RawBytes::name(static_cast<unsigned char>(byte)).toLatin1();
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
    // characters before it. The notices sent before a change carry no such count, and they are
    // all the program itself needs to know that the text changes.
    const int beforeChanges = SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE;
    SendScintilla(SCI_SETMODEVENTMASK, static_cast<unsigned long>(active ? SC_MODEVENTMASKALL : beforeChanges));
}

QString CodeBox::wholeText() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    // QString::fromUtf8 would take a U+FEFF at the start for a byte-order mark and drop it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(bytes, length));
}

QByteArray CodeBox::wholeUtf8() const
{
    const long length = SendScintilla(SCI_GETLENGTH);
    return QByteArray(static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)), length);
}

CodeBox::Place CodeBox::place() const
{
    return {SendScintilla(SCI_GETCURRENTPOS), SendScintilla(SCI_GETFIRSTVISIBLELINE)};
}

void CodeBox::setPlace(Place place)
{
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(place.caret));
    SendScintilla(SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(place.firstLine));
}

void CodeBox::replaceWholeText(const QString& text)
{
    closeOffer();
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_SETTARGETRANGE, 0UL, SendScintilla(SCI_GETLENGTH));
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    // The tracked scroll width only ever grows; the new text starts it afresh.
    SendScintilla(SCI_SETSCROLLWIDTH, 1UL);
    SendScintilla(SCI_GOTOPOS, 0UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    emit wholeTextReplaced();
}

void CodeBox::setEnterTypes(QStringView lineEnd)
{
    if (lineEnd == u"\n")
        setEolMode(EolUnix);
    else if (lineEnd == u"\r")
        setEolMode(EolMac);
    else
        setEolMode(EolWindows);
}

QString CodeBox::enterTypes() const
{
    if (eolMode() == EolUnix)
        return QStringLiteral("\n");
    if (eolMode() == EolMac)
        return QStringLiteral("\r");
    return QStringLiteral("\r\n");
}

void CodeBox::insertAtCaret(const QString& text)
{
    QString inserted = text;
    if (eolMode() == EolUnix)
        inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    else if (eolMode() == EolMac)
        inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    const QByteArray utf8 = inserted.toUtf8();
    closeOffer();
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_TARGETFROMSELECTION);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
    SendScintilla(SCI_ENDUNDOACTION);
}

void CodeBox::closeOffer()
{
    // A list of names offered while typing belongs to the typing: a change by a command ends it.
    SendScintilla(SCI_AUTOCCANCEL);
}

long CodeBox::bytePosition(qsizetype offset) const
{
    return SendScintilla(SCI_POSITIONRELATIVECODEUNITS, 0UL, long(offset));
}

qsizetype CodeBox::offsetOf(long position) const
{
    return SendScintilla(SCI_COUNTCODEUNITS, 0UL, position);
}

CodeBox::Range CodeBox::selectedRange() const
{
    return {offsetOf(SendScintilla(SCI_GETSELECTIONSTART)), offsetOf(SendScintilla(SCI_GETSELECTIONEND))};
}

qsizetype CodeBox::caretOffset() const
{
    return offsetOf(SendScintilla(SCI_GETCURRENTPOS));
}

void CodeBox::selectRange(Range range)
{
    moveCaret(bytePosition(range.start), bytePosition(range.end));
}

void CodeBox::moveCaret(long anchor, long caret)
{
    const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret));
    const long firstShown = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const bool offScreen = line < firstShown || line >= firstShown + SendScintilla(SCI_LINESONSCREEN);
    SendScintilla(SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    if (offScreen)
        SendScintilla(SCI_VERTICALCENTRECARET);
}

void CodeBox::replaceRanges(const std::vector<Replacement>& replacements)
{
    // The box's own positions, found in one walk from the start, so that many stretches cost no
    // more than one; replaced from the last, so that those before keep theirs.
    std::vector<std::pair<long, long>> positions;
    positions.reserve(replacements.size());
    qsizetype offset = 0;
    long position = 0;
    for (const Replacement& replacement : replacements) {
        const long start = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(position),
                                         long(replacement.range.start - offset));
        const long end = SendScintilla(SCI_POSITIONRELATIVECODEUNITS, static_cast<unsigned long>(start),
                                       long(replacement.range.end - replacement.range.start));
        positions.emplace_back(start, end);
        offset = replacement.range.end;
        position = end;
    }
    closeOffer();
    SendScintilla(SCI_BEGINUNDOACTION);
    for (std::size_t i = replacements.size(); i-- > 0;) {
        const QByteArray utf8 = replacements[i].text.toUtf8();
        SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(positions[i].first), positions[i].second);
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    }
    SendScintilla(SCI_ENDUNDOACTION);
}

int CodeBox::caretLine() const
{
    return int(SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(SendScintilla(SCI_GETCURRENTPOS)))) + 1;
}

int CodeBox::caretColumn() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(caretLine() - 1));
    return int(SendScintilla(SCI_COUNTCHARACTERS, static_cast<unsigned long>(lineStart), caret)) + 1;
}

int CodeBox::lineCount() const
{
    return int(SendScintilla(SCI_GETLINECOUNT));
}

void CodeBox::goToLine(int line)
{
    const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(qBound(1, line, lineCount()) - 1));
    moveCaret(start, start);
}

void CodeBox::showNote(const QString& text)
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const QPoint belowCaret(int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, caret)),
                            int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret) +
                                SendScintilla(SCI_TEXTHEIGHT, static_cast<unsigned long>(caretLine() - 1))));
    QToolTip::showText(viewport()->mapToGlobal(belowCaret), text, this);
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

bool CodeBox::zoomByKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers != Qt::ControlModifier)
        return false;
    for (const ZoomKey& zoomKey : zoomKeys) {
        if (event->key() != zoomKey.key)
            continue;
        if (zoomKey.step > 0)
            zoomIn();
        else if (zoomKey.step < 0)
            zoomOut();
        else
            zoomTo(0);
        return true;
    }
    return false;
}

void CodeBox::keyPressEvent(QKeyEvent* event)
{
    if (zoomByKey(event)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    bool chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
#ifdef Q_OS_WIN
    // AltGr arrives as Ctrl and Alt together here, and types the third character of a key, such
    // as @ on a German keyboard.
    chord = chord && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != (Qt::ControlModifier | Qt::AltModifier);
#endif
    if (chord && !text.isEmpty()) {
        // A chord runs the component's command, if it has one, and never types its character:
        // Ctrl+= and Alt+x are keys a person presses for something else.
        QKeyEvent command(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                          event->count());
        QsciScintilla::keyPressEvent(&command);
        event->setAccepted(command.isAccepted());
        return;
    }
    // QScintilla types a key's text only when its first UTF-16 unit is printable, which the first
    // half of a character beyond the Basic Multilingual Plane (an emoji) never is: it would be lost.
    if (!text.isEmpty() && text.front().isHighSurrogate() && QChar::isPrint(text.toUcs4().front())) {
        SendScintilla(SCI_REPLACESEL, 0UL, text.toUtf8().constData());
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

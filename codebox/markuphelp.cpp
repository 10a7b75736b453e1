/*
 * Adds markup help to a QScintilla box: a list of element names, attribute names or the matching
 * end tag, opened as a name's first character is typed, and a mark on the tags of the element at
 * the caret. Typed characters reach characterAdded, which asks MarkupContext what fits and shows
 * the list; a choice comes back to take, which writes the name itself. Edits and caret moves start
 * a zero-length timer, so markElement runs once after the box settles. The helper is a child of
 * the box and is deleted with it.
 */
#include "markuphelp.h"

#include "markupnames.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>
#include <QShortcut>

namespace {

// Clear of the indicators the style sheets' colours take, from the first one for containers on.
constexpr int tagMark = QsciScintillaBase::INDIC_CONTAINER + 16;

// Characters that never go on a name: the list closes at them, and the character is typed. A
// slash closes it too, as no name holds one, but is no stop: the box would take the slash that
// opens the end tag's list for one.
constexpr char stops[] = " \t<>=\"'!?&;,()[]{}";

}  // namespace

MarkupHelp::MarkupHelp(QsciScintilla* box)
    : QObject(box)
    , box(box)
{
    // Matching ignores case, so "DI" finds "div"; a single match is still shown rather than
    // written at once, and the list hides when nothing matches.
    box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1UL);
    box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR,
                       static_cast<unsigned long>(QsciScintillaBase::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE));
    box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETCHOOSESINGLE, 0UL);
    box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETAUTOHIDE, 1UL);
    box->SendScintilla(QsciScintillaBase::SCI_AUTOCSETMAXHEIGHT, 8UL);
    box->SendScintilla(QsciScintillaBase::SCI_AUTOCSTOPS, 0UL, stops);
    box->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, static_cast<unsigned long>(tagMark),
                       static_cast<long>(QsciScintillaBase::INDIC_ROUNDBOX));
    box->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, static_cast<unsigned long>(tagMark), 50L);
    box->SendScintilla(QsciScintillaBase::SCI_INDICSETOUTLINEALPHA, static_cast<unsigned long>(tagMark), 160L);
    box->installEventFilter(this);

    connect(box, &QsciScintillaBase::SCN_CHARADDED, this, &MarkupHelp::characterAdded);
    connect(box, qOverload<const char*, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this, &MarkupHelp::take);
    // A zero interval runs markElement once pending events are handled, and restarting it while
    // pending folds several changes into one scan.
    marking.setSingleShot(true);
    marking.setInterval(0);
    connect(&marking, &QTimer::timeout, this, &MarkupHelp::markElement);
    // Marking changes the box's indicators, which the box reports as changed content too: only a
    // changed text or caret marks again.
    connect(box, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
            textChanged = true;
    });
    connect(box, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        if (textChanged || (updated & QsciScintillaBase::SC_UPDATE_SELECTION))
            marking.start();
    });
    // Ctrl+M acts only while the box itself has focus.
    auto* partner = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_M), box);
    partner->setContext(Qt::WidgetShortcut);
    connect(partner, &QShortcut::activated, this, &MarkupHelp::moveToPartner);
}

QByteArray MarkupHelp::text() const
{
    // The copy holds the document's bytes, so its offsets are the box's own positions, as
    // MarkupContext expects.
    const long length = box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    return QByteArray(static_cast<const char*>(box->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER)),
                      length);
}

long MarkupHelp::caret() const
{
    return box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

void MarkupHelp::characterAdded(int character)
{
    // While a list is open it follows the typing itself; a non-ASCII character starts no name.
    if (box->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) || character > 0x7f)
        return;
    const char typed = char(character);
    const bool letter = (typed >= 'a' && typed <= 'z') || (typed >= 'A' && typed <= 'Z');
    if (!letter && typed != '/')
        return;
    const long at = caret();
    if (box->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART) != at ||
        box->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND) != at)
        return;
    const MarkupContext::Help help = MarkupContext::helpAt(text(), at);
    // Only the first character of a name opens the list; the list itself follows the rest.
    const bool opens = help.offer == MarkupContext::Offer::EndTag ? typed == '/' && help.nameStart == at
                                                               : letter && help.nameStart == at - 1;
    // Example: typing 'd' in "<d" finds nameStart one back and opens the element list; the 'i' of
    // "<di" finds it two back and opens nothing. For an end tag, the '/' opens it with the caret
    // right at nameStart.
    if (help.offer != MarkupContext::Offer::Nothing && opens)
        show(help, QByteArrayView(&typed, 1));
}

void MarkupHelp::show(const MarkupContext::Help& help, QByteArrayView typed)
{
    QStringList names;
    if (help.offer == MarkupContext::Offer::EndTag)
        names = {QString::fromUtf8(help.element)};
    else if (help.offer == MarkupContext::Offer::ElementName)
        names = MarkupNames::elements();
    else
        names = MarkupNames::attributesOf(help.element);
    // A name begun with a capital is offered in capitals, "<D" getting "DIV"; an end tag keeps the
    // spelling of its start tag.
    if (help.offer != MarkupContext::Offer::EndTag && typed.front() >= 'A' && typed.front() <= 'Z')
        for (QString& name : names)
            name = name.toUpper();
    offered = help.offer;
    nameStart = help.nameStart;
    const QByteArray list = names.join(QLatin1Char(' ')).toUtf8();
    // The length already typed is 0 after "</" and 1 otherwise, so matching starts from the name's
    // first character.
    box->SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, static_cast<unsigned long>(caret() - help.nameStart),
                       list.constData());
}

QByteArray MarkupHelp::completion(QByteArrayView item) const
{
    QByteArray written = item.toByteArray();
    // Example: choosing "div" after "</" writes "div>", or just "div" when a '>' already follows
    // the caret.
    if (offered == MarkupContext::Offer::EndTag && box->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, caret()) != '>')
        written += '>';
    return written;
}

void MarkupHelp::take(const char* item, int start)
{
    // The box would write the item itself; the end tag needs its '>' as well, in the same undo step.
    box->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    // The range from start to the caret, the part of the name already typed, is replaced with the
    // full name.
    const QByteArray written = completion(item);
    box->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    box->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), caret());
    box->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(written.size()),
                       written.constData());
    box->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start + written.size()));
    box->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

bool MarkupHelp::eventFilter(QObject* watched, QEvent* event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched != box || !key || !box->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE))
        return QObject::eventFilter(watched, event);
    const int pressed = static_cast<QKeyEvent*>(event)->key();
    // Esc closes the list rather than the window the box is in.
    if (event->type() == QEvent::ShortcutOverride && pressed == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Esc to the box as a key press instead of as a
        // shortcut.
        event->accept();
        return true;
    }
    // Return takes a name only when that writes something; on a name typed whole it starts a line.
    if (event->type() == QEvent::KeyPress && (pressed == Qt::Key_Return || pressed == Qt::Key_Enter) &&
        caret() >= nameStart) {
        // Example: with "div" typed and "div" current, taking it changes nothing, so the list is
        // cancelled and Return goes on to the box as a line end; with "di" typed, the list takes
        // "div".
        const QByteArray typed = text().sliced(nameStart, caret() - nameStart);
        // A call with no buffer gives the item's length; the second call fills it.
        QByteArray item(int(box->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<const char*>(nullptr))), '\0');
        box->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, item.data());
        if (completion(item) == typed)
            box->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    }
    return QObject::eventFilter(watched, event);
}

void MarkupHelp::markElement()
{
    textChanged = false;
    box->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(tagMark));
    // The old mark is cleared over the whole text first, so nothing stays marked when the caret is
    // in no element.
    box->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL, box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const auto element = MarkupContext::elementAt(text(), caret());
    if (!element)
        return;
    // The colour is read from the palette each time, so a theme change shows on the next mark.
    box->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, static_cast<unsigned long>(tagMark),
                       box->palette().color(QPalette::Active, QPalette::Highlight));
    for (const auto& tag : {std::optional(element->startTag), element->endTag})
        if (tag)
            box->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(tag->start),
                               tag->end - tag->start);
}

void MarkupHelp::moveToPartner()
{
    const long at = caret();
    const auto element = MarkupContext::elementAt(text(), at);
    if (!element || !element->endTag)
        return;
    // A caret where the start tag ends and the end tag begins, as at 3 in "<b></b>", counts as in
    // the end tag and goes to 0. In "<b>x</b>", caret 1 goes to 4 and caret 6 to 0.
    const bool inStartTag = element->startTag.start <= at && at <= element->startTag.end && at != element->endTag->start;
    const long to = inStartTag ? element->endTag->start : element->startTag.start;
    box->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(to));
}

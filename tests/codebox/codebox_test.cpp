/*
 * Tests CodeBox, a QsciScintilla-based editor: exact keeping of text and line endings, typing,
 * insertion at the caret, range replacement with undo, raw-byte display, accessibility, the
 * textChanging signal, and the saved place. Offsets given to CodeBox's own methods count UTF-16
 * units as QString does. Positions read straight from Scintilla count UTF-8 bytes, so the caret
 * helper and the SCI_SETSEL calls work in bytes.
 */
#include "codebox.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

long caret(const CodeBox& box)
{
    // SCI_GETCURRENTPOS gives a byte position in the UTF-8 text, not a QString index.
    return box.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
}

}  // namespace

TEST(CodeBox, KeepsTextExactlyAsGiven)
{
    CodeBox box;
    // An empty text, mixed CR, LF and CRLF endings, NULs kept by an explicit length of 11, C1
    // control characters and trailing spaces, and a leading U+FEFF, each of which must come back
    // unchanged.
    const QString texts[] = {
        QString(),
        QStringLiteral("a\r\nb\nc\rd\r\n"),
        QString::fromUtf8("nul\0inside\0", 11),
        QString::fromUtf8("€ “quoted” café \u0081\u009D trailing   "),
        QChar(0xFEFF) + QStringLiteral("a U+FEFF at the start is a character too"),
    };
    for (const QString& text : texts) {
        box.replaceWholeText(text);
        EXPECT_EQ(box.wholeText(), text);
        // Replacing the whole text always leaves the caret at the start.
        EXPECT_EQ(caret(box), 0);
    }
}

TEST(CodeBox, EnterTypesCrLf)
{
    CodeBox box;
    box.show();
    box.replaceWholeText(QStringLiteral("ab"));
    // The caret goes between "a" and "b", so Return must insert CR LF there whatever the platform.
    box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1UL);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.wholeText(), QStringLiteral("a\r\nb"));
}

TEST(CodeBox, EveryTypedCharacterGoesInAndReplacesTheSelection)
{
    CodeBox box;
    box.show();
    // An emoji is typed as one key event holding two UTF-16 units.
    for (const QString& typed : {QString::fromUtf8("\xE2\x82\xAC"), QString::fromUtf8("\xE9\xA1\xB5"),
                                QString::fromUtf8("\xF0\x9F\x98\x80")}) {
        SCOPED_TRACE(typed.toStdString());
        box.replaceWholeText(QStringLiteral("one two"));
        // Bytes 3 to 6 of "one two" are " tw", so typing over them leaves "one", the typed text
        // and "o".
        box.SendScintilla(QsciScintillaBase::SCI_SETSEL, 3UL, 6L);
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, typed, Qt::NoModifier);
        EXPECT_EQ(box.wholeText(), QStringLiteral("one") + typed + QStringLiteral("o"));
        // The caret moves by the UTF-8 length of what was typed: a three-byte character leaves it
        // at 6.
        EXPECT_EQ(caret(box), 3 + typed.toUtf8().size());
    }
}

TEST(CodeBox, InsertAtCaretReplacesTheSelectionAndLeavesTheCaretAfterIt)
{
    struct Case {
        const char* before;
        unsigned long selectionStart;
        unsigned long selectionEnd;
        const char* inserted;
        const char* after;
    };
    // The last case selects all four bytes of "x\r\ny", so the inserted text replaces the whole
    // document.
    const Case cases[] = {
        {"", 0, 0, "<B></B>", "<B></B>"},
        {"abc", 1, 1, "<P>", "a<P>bc"},
        {"abc", 3, 3, "<BR>", "abc<BR>"},
        {"one two three", 4, 7, "<I></I>", "one <I></I> three"},
        {"one two three", 7, 4, "<U></U>", "one <U></U> three"},  // selected backwards
        {"x\r\ny", 0, 4, "<TABLE BORDER = >\r\n\r\n</TABLE>", "<TABLE BORDER = >\r\n\r\n</TABLE>"},
    };
    for (const Case& c : cases) {
        // Run hidden as well as shown, since insertion must not depend on the widget being
        // visible.
        for (const bool visible : {true, false}) {
            CodeBox box;
            box.setVisible(visible);
            box.replaceWholeText(QString::fromUtf8(c.before));
            box.SendScintilla(QsciScintillaBase::SCI_SETSEL, c.selectionStart, long(c.selectionEnd));
            box.insertAtCaret(QString::fromUtf8(c.inserted));
            EXPECT_EQ(box.wholeText(), QString::fromUtf8(c.after)) << c.before << " visible " << visible;
            // The caret lands after the text at the lower end of the selection, whichever way it
            // was made; strlen counts bytes, as the caret does, and every inserted text here is
            // ASCII.
            const long expectedCaret = long(std::min(c.selectionStart, c.selectionEnd) + std::strlen(c.inserted));
            EXPECT_EQ(caret(box), expectedCaret) << c.before;
            EXPECT_FALSE(box.hasSelectedText());
        }
    }
}

TEST(CodeBox, AnInsertionIsOneUndoStep)
{
    CodeBox box;
    box.replaceWholeText(QStringLiteral("one two"));
    // Emptied so that the one undo below can only take back the insertion.
    box.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    box.SendScintilla(QsciScintillaBase::SCI_SETSEL, 4UL, 7L);
    box.insertAtCaret(QStringLiteral("<B></B>"));
    box.undo();
    EXPECT_EQ(box.wholeText(), QStringLiteral("one two"));
}

TEST(CodeBox, ReplacingTheWholeTextStartsAFreshUndoHistory)
{
    CodeBox box;
    box.replaceWholeText(QStringLiteral("first document"));
    // Nothing is selected after the whole text is replaced, so this inserts at the caret, at
    // offset 0.
    box.insertAtCaret(QStringLiteral("typed "));
    box.replaceWholeText(QStringLiteral("second document"));
    EXPECT_FALSE(box.isUndoAvailable());
    box.undo();
    EXPECT_EQ(box.wholeText(), QStringLiteral("second document"));
}

TEST(CodeBox, AReplacedRangeCountsUtf16UnitsAndIsOneUndoStep)
{
    CodeBox box;
    const QString text = QString::fromUtf8("😀é<meta charset=\"iso-8859-2\">ł");
    box.replaceWholeText(text);
    // The range covers the ten units of "iso-8859-2"; counted in bytes it would start later, past
    // the multi-byte characters before it.
    const qsizetype at = text.indexOf(u"iso");
    box.replaceRanges({{{at, at + 10}, QStringLiteral("utf-8")}});
    EXPECT_EQ(box.wholeText(), QString::fromUtf8("😀é<meta charset=\"utf-8\">ł"));
    box.undo();
    EXPECT_EQ(box.wholeText(), text);
}

TEST(CodeBox, ShowsEachRawByteAsItsByte)
{
    CodeBox box;
    for (const int byte : {0x00, 0x80, 0xC3, 0xFF}) {
        // Each raw byte must be drawn as "x" and two uppercase hex digits, so 0x00 shows "x00" and
        // 0xC3 shows "xC3".
        const char32_t rawByte = 0x10FE00 + byte;
        const QByteArray character = QString::fromUcs4(&rawByte, 1).toUtf8();
        // Zeroed so whatever Scintilla writes stays NUL-terminated for the QByteArray below.
        char shown[8] = {};
        box.SendScintilla(QsciScintillaBase::SCI_GETREPRESENTATION, character.constData(), shown);
        EXPECT_EQ(QByteArray(shown), QByteArray("x") + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0'));
    }
}

TEST(CodeBox, OffersItsTextToAssistiveTechnologyWhileOneListens)
{
    CodeBox box;
    box.show();
    box.replaceWholeText(QStringLiteral("<P>"));

    // Nobody listens: a plain accessible, which costs nothing while editing a long page.
    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->role(), QAccessible::EditableText);
    EXPECT_EQ(plain->textInterface(), nullptr);

    QAccessible::setActive(true);
    QAccessibleInterface* full = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(full->textInterface(), nullptr);
    box.insertAtCaret(QStringLiteral("<B></B>"));
    // The caret was at 0 after the whole text was replaced, so the tags go before "<P>".
    EXPECT_EQ(full->textInterface()->text(0, full->textInterface()->characterCount()),
              QStringLiteral("<B></B><P>"));

    QAccessible::setActive(false);
    QAccessibleInterface* plainAgain = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(plainAgain, nullptr);
    EXPECT_EQ(plainAgain->textInterface(), nullptr);
    // The caret stands after the first insertion, at offset 7, so these tags go between "<B></B>"
    // and "<P>".
    box.insertAtCaret(QStringLiteral("<I></I>"));
    EXPECT_EQ(box.wholeText(), QStringLiteral("<B></B><I></I><P>"));
}

TEST(CodeBox, OffsetsCountTheTextAsItIsShown)
{
    CodeBox box;
    // Characters of two, three and four bytes, a NUL and a tab before the stretches used.
    const QString text = QString::fromUtf8("é€\xF0\x9F\x98\x80\0\t<B>bold</B>\r\nline two", 32);
    box.replaceWholeText(text);
    const qsizetype bold = text.indexOf(QStringLiteral("bold"));
    box.selectRange({bold, bold + 4});
    EXPECT_EQ(box.selectedRange().start, bold);
    EXPECT_EQ(box.selectedRange().end, bold + 4);
    EXPECT_EQ(box.selectedText(), QStringLiteral("bold"));
    EXPECT_EQ(box.caretOffset(), bold + 4);
    EXPECT_EQ(box.caretLine(), 1);
    // Columns count from 1: three characters, the NUL, the tab and "<B>" fill columns 1 to 8, and
    // "bold" ends before column 13.
    EXPECT_EQ(box.caretColumn(), 13);  // the emoji is one column, the NUL and the tab one each

    // Several stretches at once, the caret after them keeping its place in the text, as one undo
    // step.
    box.selectRange({text.size() - 3, text.size() - 3});
    box.replaceRanges({{{0, 1}, QStringLiteral("e")}, {{bold, bold + 4}, QString::fromUtf8("\xF0\x9F\x98\x80")},
                       {{bold + 8, bold + 8}, QStringLiteral("!")}});
    QString replaced = text;
    // The copy applies the replacements from the last to the first, so each offset still points
    // where it did in the original text.
    replaced.replace(bold + 8, 0, QStringLiteral("!")).replace(bold, 4, QString::fromUtf8("\xF0\x9F\x98\x80")).replace(0, 1, QStringLiteral("e"));
    EXPECT_EQ(box.wholeText(), replaced);
    // Replacing "bold" with the emoji takes 4 units away and adds 2, and "!" adds 1, so the text
    // is one unit shorter, and the caret keeps its place three units from the end.
    EXPECT_EQ(box.caretOffset(), replaced.size() - 3);
    box.undo();
    EXPECT_EQ(box.wholeText(), text);

    box.goToLine(2);
    EXPECT_EQ(box.caretOffset(), text.indexOf(QStringLiteral("line two")));
    EXPECT_EQ(box.caretLine(), 2);
    EXPECT_EQ(box.caretColumn(), 1);
    EXPECT_EQ(box.lineCount(), 2);
    box.selectRange({text.size(), text.size()});
    EXPECT_EQ(box.caretOffset(), text.size());
}

TEST(CodeBox, SaysTheTextIsChangingHoweverItChangesAndOnlyThen)
{
    struct Case {
        const char* what;
        std::function<void(CodeBox&)> act;
        int changes;
    };
    // As counted here, typing over a selection and replacing the whole text each raise two
    // signals, and undo and redo one each; caret moves and selecting raise none.
    const Case cases[] = {
        {"a key typed", [](CodeBox& box) { QTest::keyClick(&box, Qt::Key_X); }, 1},
        {"Backspace", [](CodeBox& box) { QTest::keyClick(&box, Qt::Key_Backspace); }, 1},
        {"a selection typed over", [](CodeBox& box) {
             box.SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 2L);
             QTest::keyClick(&box, Qt::Key_Y);
         }, 2},
        {"undo, then redo", [](CodeBox& box) {
             QTest::keyClick(&box, Qt::Key_X);
             box.undo();
             box.redo();
         }, 3},
        {"insert at caret", [](CodeBox& box) { box.insertAtCaret(QStringLiteral("<B></B>")); }, 1},
        {"the whole text replaced", [](CodeBox& box) { box.replaceWholeText(QStringLiteral("new")); }, 2},
        {"the caret moved", [](CodeBox& box) { QTest::keyClick(&box, Qt::Key_Home); }, 0},
        {"text selected", [](CodeBox& box) { QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier); }, 0},
    };
    // Every case runs with assistive technology inactive and active, since the box gives different
    // interfaces for the two.
    for (const bool listening : {false, true}) {
        QAccessible::setActive(listening);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            CodeBox box;
            box.show();
            box.replaceWholeText(QStringLiteral("one two"));
            // Caret at 4, so Backspace has a character to delete and Home has somewhere to move.
            box.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 4UL);
            // Key clicks go to the focused widget, so the box must have focus.
            box.setFocus();
            QSignalSpy changing(&box, &CodeBox::textChanging);
            c.act(box);
            EXPECT_EQ(changing.size(), c.changes) << "assistive technology listening: " << listening;
        }
    }
    // Accessibility is global to the application, so it is turned off again for the tests after
    // this one.
    QAccessible::setActive(false);
}

TEST(CodeBox, ItsPlaceIsSetAsItWasTaken)
{
    CodeBox box;
    box.resize(300, 100);
    box.show();
    QString text;
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("line %1 \u00e9\r\n").arg(line);
    box.replaceWholeText(text);
    box.setPlace({1234, 120});
    const CodeBox::Place place = box.place();
    EXPECT_EQ(place.caret, 1234);
    EXPECT_EQ(place.firstLine, 120);
    // Setting the place moves the view and the caret only; the text stays as it was.
    EXPECT_EQ(box.wholeUtf8(), text.toUtf8());
}

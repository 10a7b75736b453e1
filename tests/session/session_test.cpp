// A long random session on the real main window: clicks on its buttons, its toolbox and the table
// and script windows, typing and caret moves, with the file dialog and the message box answered
// from a script. After every step the window and the disk are checked against a small model of
// what they should be. The session draws from OSTRAKITE_SESSION_SEED (CI sets one) or else from
// the clock, and prints the seed, which alone replays a failed session; OSTRAKITE_SESSION_STEPS
// sets its length.
#include "browserpane.h"
#include "codebox.h"
#include "filedialog.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "messagebox.h"
#include "module1.h"
#include "pageaddress.h"
#include "pagefile.h"
#include "pagescanner.h"
#include "pagetexts.h"
#include "programfolder.h"
#include "scriptedperson.h"
#include "testfiles.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>

namespace {

using Sci = QsciScintillaBase;

quint64 fromEnvironment(const char* name, quint64 otherwise)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : otherwise;
}

// The characters the session types, with the bytes each is saved as in a windows-1252 page:
// windows-1252 where it has them, otherwise an HTML character reference (in markup; scripts and
// style sheets have escapes of their own). Kept apart from the program's own codec on purpose.
struct Typed {
    const char* text;  // UTF-8
    const char* saved;
};
const Typed typeable[] = {
    {"a", "a"}, {"Z", "Z"}, {"7", "7"}, {" ", " "}, {"<", "<"}, {">", ">"}, {"/", "/"}, {"=", "="},
    {"\"", "\""}, {"&", "&"}, {"\xC3\xA9", "\xE9"}, {"\xE2\x82\xAC", "\x80"}, {"\xE2\x80\x9C", "\x93"},
    {"\xE2\x80\x9D", "\x94"}, {"\xE2\x86\x92", "&#8594;"}, {"\xE9\xA1\xB5", "&#39029;"},
    {"\xF0\x9F\x98\x80", "&#128512;"},
};

const QString windows1252 = QStringLiteral("windows-1252");
const QString utf8 = QStringLiteral("UTF-8");

// What a character that windows-1252 does not hold is written as in a script or a style sheet.
QByteArray escaped(char32_t c, PageScanner::Place place)
{
    if (place == PageScanner::Place::StyleSheet)
        return "\\" + QByteArray::number(uint(c), 16).toUpper().rightJustified(6, '0') + " ";
    QByteArray bytes;
    for (const QChar unit : QString::fromUcs4(&c, 1))
        bytes += "\\u" + QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
    return bytes;
}

QByteArray encoded(const QString& text, const QString& encoding)
{
    if (encoding == utf8)
        return text.toUtf8();
    // Where the scripts and style sheets lie the program says; what is written there the session does.
    const auto stretches = PageScanner::scriptsAndStyleSheets(text);
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text[i].isHighSurrogate() ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype at = i;
        if (c > 0xFFFF)
            ++i;
        if (c < 0x80) {
            bytes += char(c);
            continue;
        }
        const QByteArray utf8Bytes = QString::fromUcs4(&c, 1).toUtf8();
        const auto known = std::find_if(std::begin(typeable), std::end(typeable),
                                        [&](const Typed& t) { return utf8Bytes == t.text; });
        if (known == std::end(typeable)) {
            ADD_FAILURE() << "the page holds a character the session does not know: U+" << std::hex << unsigned(c);
            return bytes;
        }
        const auto place = PageScanner::placeAt(stretches, at);
        const bool reference = QByteArray(known->saved).startsWith("&#");
        bytes += reference && place != PageScanner::Place::Markup ? escaped(c, place) : QByteArray(known->saved);
    }
    return bytes;
}

// The encoding a page is read in: UTF-8 when its bytes are UTF-8 beyond ASCII, as a browser
// guesses it, and windows-1252 otherwise (the session's pages declare nothing).
QString encodingOf(const QByteArray& bytes)
{
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char b) { return b & 0x80; });
    return beyondAscii && QByteArrayView(bytes).isValidUtf8() ? utf8 : windows1252;
}

QString decoded(const QByteArray& bytes)
{
    if (encodingOf(bytes) == utf8)
        return QString::fromUtf8(bytes);
    QString text;
    for (const char byte : bytes) {
        if (uchar(byte) < 0x80) {
            text += QLatin1Char(byte);
            continue;
        }
        const auto known = std::find_if(std::begin(typeable), std::end(typeable),
                                        [&](const Typed& t) { return QByteArray(1, byte) == t.saved; });
        if (known == std::end(typeable)) {
            ADD_FAILURE() << "a page byte the session does not know: " << int(uchar(byte));
            return text;
        }
        text += QString::fromUtf8(known->text);
    }
    return text;
}

// The first character a page file cannot hold, and its line (CR LF, CR and LF each end one).
std::optional<std::pair<QString, int>> firstUnencodable(const QString& text)
{
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++line;
            continue;
        }
        const qsizetype width = text[i].isHighSurrogate() ? 2 : 1;
        const QString c = text.mid(i, width);
        if (encoded(c, windows1252).startsWith("&#"))
            return std::pair{c, line};
        i += width - 1;
    }
    return std::nullopt;
}

// A selection in UTF-16 units; Scintilla counts UTF-8 bytes.
struct Selection {
    qsizetype from, to;
};

qsizetype unitsIn(const QString& text, long bytes)
{
    return QString::fromUtf8(text.toUtf8().left(bytes)).size();
}

long bytesIn(const QString& text, qsizetype units)
{
    return text.left(units).toUtf8().size();
}

Selection selectionOf(CodeBox* box)
{
    const QString text = box->wholeText();
    return {unitsIn(text, box->SendScintilla(Sci::SCI_GETSELECTIONSTART)),
            unitsIn(text, box->SendScintilla(Sci::SCI_GETSELECTIONEND))};
}

QString replaced(const QString& text, Selection s, const QString& with)
{
    return text.left(s.from) + with + text.mid(s.to);
}

const char* const tagButtons[] = {"CMDlinkTag", "Cmdmailtotag", "CmdImgTag", "CmdCenterTag", "CmdBoldTags",
                                  "CmdItalTags", "Cmdbrtag", "CmdUndtag", "CmdParatag"};
const PageTexts::Snippet tagSnippets[] = {
    PageTexts::Snippet::Link,   PageTexts::Snippet::MailtoLink, PageTexts::Snippet::Image,
    PageTexts::Snippet::Center, PageTexts::Snippet::Bold,       PageTexts::Snippet::Italic,
    PageTexts::Snippet::LineBreak, PageTexts::Snippet::Underline, PageTexts::Snippet::Paragraph,
};

// What the window and the disk should show.
struct Model {
    QString caption = QStringLiteral("Ostrakite");
    QString code;
    QString saved;  // the code as last opened, saved or put there by New
    bool codeShown = false;
    QString table;
    bool tableShown = false;
    QString script;
    bool scriptShown = false;
    std::optional<int> heading;
    QString dialogName;                    // the name the file dialog starts on
    std::map<QString, QByteArray> pages;   // every file in the pages folder
    std::optional<QByteArray> preview;
    QString shown;                         // the file the pane shows
    QString encoding = windows1252;        // the document's, as it was read
    QString lineEnd = QStringLiteral("\r\n");  // the document's first, which Enter types
    bool newPage = true;                   // whether its file gets a final line end: not when read
};

// The first line end of a text, or CR LF for a text without one.
QString firstLineEndOf(const QString& text)
{
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (at < 0 || text.mid(at, 2) == QStringLiteral("\r\n"))
        return QStringLiteral("\r\n");
    return text.mid(at, 1);
}

// The document as a save or the preview writes it: a new page with its line end added when it
// ends with none, a page read from disk as the box holds it.
QByteArray written(const Model& model)
{
    const bool ended = model.code.endsWith(u'\r') || model.code.endsWith(u'\n');
    return encoded(model.code, model.encoding) + (ended || !model.newPage ? QByteArray() : model.lineEnd.toLatin1());
}

struct Question {
    QString text;  // what the box should say, or for a question a part of it
    bool offersCancel;
    bool ok;  // Don't Save, for the question whether to save changes
    enum Kind { Message, SaveChanges, Replace } kind = Message;
};

class Session {
public:
    explicit Session(quint64 seed)
        : random(seed)
    {
        Module1::HeadingLevel.reset();
        model.shown = PageFile::startPagePath(folder.path());
        for (const auto& [name, bytes] : std::map<QString, QByteArray>{
                 {QStringLiteral("fixture.htm"),
                  "<HTML>\r\n<TITLE>Caf\xE9 \x80 \x93quoted\x94</TITLE>\n<BODY>\r<P>text</P></BODY>\r\n</HTML>\r\n"},
                 {QStringLiteral("big.htm"), QByteArray(PageFile::sizeLimit + 1, 'b')},
             }) {
            QFile file(page(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            model.pages[name] = bytes;
        }

        form.show();
        EXPECT_TRUE(windowExposed(&form));
        check(true);
    }

    // One random step and the check after it; what it did goes into the log.
    void step(bool settle)
    {
        const std::vector<std::pair<int, std::function<bool()>>> actions = {
            {22, [this] { return type(); }},
            {5, [this] { return backspace(); }},
            {12, [this] { return moveCaret(); }},
            {10, [this] { return tag(); }},
            {2, [this] { return chooseHeading(); }},
            {3, [this] { return insertHeading(); }},
            {3, [this] { return newPage(); }},
            {6, [this] { return open(); }},
            {5, [this] { return save(form.CmdSave, "Save", false, false); }},
            {5, [this] { return save(form.CmdSaveAs, "Save As", true, false); }},
            {4, [this] { return save(form.Cmdviewsave, "View Below and Save File", false, true); }},
            {5, [this] { return viewWithoutSaving(); }},
            {2, [this] { return tutorial(); }},
            {3, [this] { return openTable(); }},
            {3, [this] { return openScript(); }},
            {6, [this] { return tableButton(); }},
            {4, [this] { return scriptButton(); }},
        };
        int total = 0;
        for (const auto& action : actions)
            total += action.first;
        for (;;) {
            int draw = below(total);
            auto action = actions.begin();
            while (draw >= action->first)
                draw -= (action++)->first;
            if (action->second()) {
                check(settle);
                return;
            }
        }
    }

    std::deque<std::string> log;     // the last steps, for a failure to show
    std::map<std::string, int> tally;  // what the session came to, for its summary

private:
    int below(int n) { return int(random() % quint64(n)); }
    bool chance(int percent) { return below(100) < percent; }
    QString page(const QString& name) const { return QDir(pages.path()).filePath(name); }
    QString preview() const { return PageFile::previewCopyPath(folder.path()); }

    void did(const std::string& what)
    {
        log.push_back(what);
        if (log.size() > 25)
            log.pop_front();
    }

    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The person is going to answer the file dialog that the next click shows, which starts on the
    // name the dialog held last.
    void willAnswer(FileDialog::Mode mode, const std::optional<QString>& answer)
    {
        const QString title = mode == FileDialog::Mode::Open ? QStringLiteral("Open File") : QStringLiteral("Save File As");
        expectedDialog = FileDialog::Request{mode, title, model.dialogName};
        person.answers.push_back(answer);
        if (answer)
            model.dialogName = *answer;
    }

    // A message box that the next click shows, and how the person answers it.
    void willBeTold(const Question& question)
    {
        questions.push_back(question);
        if (question.kind == Question::SaveChanges)
            person.saveAnswers.push_back(question.ok ? MessageBox::Answer::Alternative : MessageBox::Answer::Cancel);
        else if (question.offersCancel || question.kind == Question::Replace)
            person.okToQuestions = question.ok;
    }

    // The code boxes a person can type into now.
    std::vector<std::pair<CodeBox*, QString*>> visibleBoxes()
    {
        std::vector<std::pair<CodeBox*, QString*>> boxes;
        if (model.codeShown)
            boxes.emplace_back(form.Txthtml, &model.code);
        if (model.tableShown)
            boxes.emplace_back(form.TableDialog->txttable, &model.table);
        if (model.scriptShown)
            boxes.emplace_back(form.ScriptDialog->TxtScript, &model.script);
        return boxes;
    }

    static bool offering(QWidget* box)
    {
        auto* codeBox = qobject_cast<CodeBox*>(box);
        return codeBox && codeBox->SendScintilla(Sci::SCI_AUTOCACTIVE);
    }

    bool type()
    {
        const auto boxes = visibleBoxes();
        if (boxes.empty())
            return false;
        const auto [box, text] = boxes[below(int(boxes.size()))];
        const Selection s = selectionOf(box);
        QString typed;
        for (int n = 1 + below(8); n > 0; --n) {
            if (chance(12)) {
                // Return takes a name the box offers; a person who means a new line closes the offer first.
                if (offering(box))
                    QTest::keyClick(box, Qt::Key_Escape);
                QTest::keyClick(box, Qt::Key_Return);
                // The table and script windows' boxes always type CR LF.
                typed += box == form.Txthtml ? model.lineEnd : QStringLiteral("\r\n");
            } else {
                const QString c = QString::fromUtf8(typeable[below(std::size(typeable))].text);
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, c, Qt::NoModifier);
                typed += c;
            }
        }
        did("type \"" + typed.toStdString() + "\" into " + box->objectName().toStdString());
        tally["typings"]++;
        *text = replaced(*text, s, typed);
        return true;
    }

    // Backspace takes the selection, or else the one character before the caret, a CR LF being one.
    bool backspace()
    {
        const auto boxes = visibleBoxes();
        if (boxes.empty())
            return false;
        const auto [box, text] = boxes[below(int(boxes.size()))];
        const Selection s = selectionOf(box);
        did("press Backspace in " + box->objectName().toStdString());
        QTest::keyClick(box, Qt::Key_Backspace);
        if (s.from != s.to) {
            text->remove(s.from, s.to - s.from);
        } else if (s.from > 0) {
            const bool pair = s.from >= 2 && (text->mid(s.from - 2, 2) == QStringLiteral("\r\n") ||
                                              text->at(s.from - 1).isLowSurrogate());
            text->remove(s.from - (pair ? 2 : 1), pair ? 2 : 1);
        }
        return true;
    }

    // A place between two characters, as the mouse can put the caret.
    static qsizetype between(const QString& text, qsizetype at)
    {
        if (at > 0 && at < text.size() && (text[at].isLowSurrogate() || (text[at - 1] == u'\r' && text[at] == u'\n')))
            --at;
        return at;
    }

    bool moveCaret()
    {
        const auto boxes = visibleBoxes();
        if (boxes.empty())
            return false;
        const auto [box, text] = boxes[below(int(boxes.size()))];
        if (chance(50)) {
            const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,   Qt::Key_End,
                                    Qt::Key_Up,   Qt::Key_Down,  Qt::Key_PageUp, Qt::Key_PageDown};
            const int key = below(std::size(keys));
            Qt::KeyboardModifiers modifiers;
            if (chance(50))
                modifiers |= Qt::ShiftModifier;
            if (key < 4 && chance(30))
                modifiers |= Qt::ControlModifier;
            did("press " + QKeySequence(keys[key] | modifiers).toString().toStdString() + " in " +
                box->objectName().toStdString());
            QTest::keyClick(box, keys[key], modifiers);
        } else {
            const qsizetype anchor = between(*text, below(int(text->size()) + 1));
            const qsizetype caret = between(*text, below(int(text->size()) + 1));
            did("select from " + std::to_string(anchor) + " to " + std::to_string(caret) + " in " +
                box->objectName().toStdString());
            box->SendScintilla(Sci::SCI_SETSEL, bytesIn(*text, anchor), bytesIn(*text, caret));
        }
        return true;
    }

    bool tag()
    {
        const int which = below(std::size(tagButtons));
        did(std::string("click ") + tagButtons[which]);
        insertInto(form.Txthtml, model.code, PageTexts::fixedSnippet(tagSnippets[which]),
                   [&] { click(form.findChild<QPushButton*>(QString::fromLatin1(tagButtons[which]))); });
        return true;
    }

    bool chooseHeading()
    {
        const int row = below(6);
        did("choose heading " + std::to_string(row + 1));
        form.CboHtags->showPopup();
        QAbstractItemView* list = form.CboHtags->view();
        EXPECT_TRUE(windowExposed(list->window()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
        EXPECT_TRUE(waitFor([&] { return !list->isVisible(); }, 5000));
        model.heading = row + 1;
        return true;
    }

    bool insertHeading()
    {
        did("click <H>");
        insertInto(form.Txthtml, model.code, PageTexts::heading(model.heading), [&] { click(form.CmdHtag); });
        return true;
    }

    // Insert at caret: the selection is replaced and the caret ends right after the new text, whose
    // line ends are the box's own: the page's in the code box, CR LF in the table and script windows.
    void insertInto(CodeBox* box, QString& text, const QString& added, const std::function<void()>& act)
    {
        QString inserted = added;
        if (box == form.Txthtml)
            inserted.replace(QStringLiteral("\r\n"), model.lineEnd);
        const Selection s = selectionOf(box);
        act();
        text = replaced(text, s, inserted);
        EXPECT_EQ(box->SendScintilla(Sci::SCI_GETCURRENTPOS), bytesIn(text, s.from + inserted.size()));
        EXPECT_EQ(box->SendScintilla(Sci::SCI_GETANCHOR), box->SendScintilla(Sci::SCI_GETCURRENTPOS));
    }

    // Unsaved changes are asked about before New or Open replaces them; the person answers Don't
    // Save or Cancel. True when the command goes on.
    bool mayDiscard(std::string& what)
    {
        if (model.code == model.saved)
            return true;
        const bool ok = chance(60);
        const bool named = model.caption.size() > 12 && model.caption != QStringLiteral("Ostrakite - Untitled");
        const QString name = named ? QDir::toNativeSeparators(model.caption.mid(12)) : QStringLiteral("Untitled");
        willBeTold({QStringLiteral("Save changes to %1?").arg(name), true, ok, Question::SaveChanges});
        what += ok ? ", Don't Save" : ", Cancel";
        tally[ok ? "unsaved changes not saved" : "unsaved changes kept by Cancel"]++;
        return ok;
    }

    bool newPage()
    {
        std::string what = "click New";
        const bool goesOn = mayDiscard(what);
        did(what);
        click(form.CmdNew);
        if (!goesOn)
            return true;
        model.code = PageTexts::newPage();
        model.saved = model.code;
        model.encoding = windows1252;
        model.lineEnd = QStringLiteral("\r\n");
        model.newPage = true;
        model.codeShown = true;
        model.caption = QStringLiteral("Ostrakite - Untitled");
        return true;
    }

    bool open()
    {
        std::string asked = "click Open";
        if (!mayDiscard(asked)) {
            did(asked);
            click(form.CmdOpen);
            return true;
        }
        std::optional<QString> answer;
        const int kind = below(10);
        if (kind == 0) {
            answer.reset();  // a cancel
        } else if (kind == 1) {
            answer = page(QStringLiteral("missing.htm"));
        } else if (kind == 2) {
            answer = page(QStringLiteral("big.htm"));
        } else {
            auto it = model.pages.begin();
            std::advance(it, below(int(model.pages.size())));
            answer = page(it->first);
        }
        did(asked + ", answer " + (answer ? answer->toStdString() : std::string("Cancel")));
        if (!answer)
            tally["file dialogs cancelled"]++;
        willAnswer(FileDialog::Mode::Open, answer);
        if (answer) {
            const QString name = QFileInfo(*answer).fileName();
            const auto known = model.pages.find(name);
            if (known == model.pages.end()) {
                tally["opens of a missing file, reported"]++;
                willBeTold({QStringLiteral("The file %1 could not be opened.\n\nNo such file or directory")
                                .arg(QDir::toNativeSeparators(*answer)),
                            false, true});
            } else if (known->second.size() > PageFile::sizeLimit) {
                tally["opens over the limit, refused"]++;
                willBeTold({QStringLiteral("The file is too large to open."), false, true});
            } else {
                tally["pages opened"]++;
                model.code = decoded(known->second);
                model.saved = model.code;
                model.encoding = encodingOf(known->second);
                model.lineEnd = firstLineEndOf(model.code);
                model.newPage = false;
                model.caption = QStringLiteral("Ostrakite - ") + *answer;
                model.preview = written(model);
                model.shown = preview();
            }
        }
        click(form.CmdOpen);
        return true;
    }

    // Save, Save As and View Below and Save File: the name comes from the caption or the dialog,
    // a page with characters a page file cannot hold asks first, and the last one shows the page.
    bool save(QPushButton* button, const char* name, bool alwaysAsk, bool show)
    {
        std::string what = std::string("click ") + name;
        std::optional<QString> path;
        const bool named = model.caption.size() > 12 && model.caption != QStringLiteral("Ostrakite - Untitled");
        if (named && !alwaysAsk) {
            path = model.caption.mid(12);
        } else {
            const int kind = below(8);
            if (kind == 0) {
                path.reset();
            } else {
                const QString names[] = {QStringLiteral("page one.htm"), QString::fromUtf8("café.htm"),
                                         QString::fromUtf8("页面.htm"), QStringLiteral("two.htm"),
                                         QStringLiteral("fixture.htm")};
                path = page(names[below(std::size(names))]);
            }
            model.dialogName.clear();  // the save dialog starts on no name
            willAnswer(FileDialog::Mode::Save, path);
            what += ", answer " + (path ? path->toStdString() : std::string("Cancel"));
            if (!path)
                tally["file dialogs cancelled"]++;
        }
        bool saves = path.has_value();
        // Another page that is there is replaced only when the person says Yes.
        const bool ownFile = named && path == model.caption.mid(12);
        const bool replaces = path && !ownFile && model.pages.contains(QFileInfo(*path).fileName());
        if (replaces) {
            saves = chance(70);
            willBeTold({QDir::toNativeSeparators(*path) + QStringLiteral(" already exists.\n\nDo you want to replace it?"),
                        false, saves, Question::Replace});
            what += saves ? ", Yes to replace" : ", No to replace";
            tally[saves ? "pages replaced after Yes" : "pages kept by No"]++;
        }
        if (saves) {
            if (const auto first = model.encoding == windows1252 ? firstUnencodable(model.code) : std::nullopt) {
                // One person answers both questions of a click alike.
                const bool ok = replaces || chance(70);
                willBeTold({QStringLiteral("\"%1\" on line %2").arg(first->first).arg(first->second), true, ok});
                what += ok ? ", OK to references" : ", Cancel to references";
                tally[ok ? "questions answered OK" : "questions answered Cancel"]++;
                saves = ok;
            }
        }
        if (saves) {
            tally["pages saved"]++;
            model.saved = model.code;
            const QByteArray bytes = written(model);
            // A windows-1252 page whose bytes happen to be UTF-8 is read as UTF-8, and the save says so.
            if (encodingOf(bytes) != model.encoding) {
                tally["saves said to be read in another encoding"]++;
                willBeTold({QStringLiteral("The page %1 was saved in %2, as before, but a browser will read it as %3, "
                                           "since the page does not declare its encoding where a browser looks for "
                                           "it: declare it at the start of the page's HEAD, so that a browser reads "
                                           "the page as it is.")
                                .arg(QDir::toNativeSeparators(*path), model.encoding, encodingOf(bytes)),
                            false, true});
            }
            model.pages[QFileInfo(*path).fileName()] = bytes;
            model.caption = QStringLiteral("Ostrakite - ") + *path;
            if (show) {
                model.shown = *path;
            }
        }
        did(what);
        click(button);
        return true;
    }

    bool viewWithoutSaving()
    {
        did("click View Below Without Saving Changes");
        tally["preview copies written"]++;
        click(form.cmdviewnosave);
        model.preview = written(model);
        model.shown = preview();
        return true;
    }

    bool tutorial()
    {
        did("click Tutorial");
        click(form.CmdTutorial);
        model.shown = PageFile::tutorialPagePath(folder.path());
        return true;
    }

    bool openTable()
    {
        did("click Table Code");
        click(form.CmdTable);
        model.table = PageTexts::tableSkeleton();
        model.tableShown = true;
        return true;
    }

    bool openScript()
    {
        did("click Script Code");
        click(form.CmdScript);
        model.script = PageTexts::scriptSkeleton();
        model.scriptShown = true;
        return true;
    }

    // Esc reaches a window's Cancel only while that window is the active one, as a person makes it
    // by clicking into it. The offscreen platform keeps a window that was hidden while active as its
    // focus window and ignores a later request for it, so the main window is asked for first.
    void pressEscape(QWidget* window, QWidget* box)
    {
        EXPECT_TRUE(waitFor(
            [&] {
                if (QApplication::activeWindow() != window) {
                    form.activateWindow();
                    window->activateWindow();
                }
                return QApplication::activeWindow() == window;
            },
            5000));
        // The first Esc closes a list of names the box offers, the second the window.
        if (offering(box))
            QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(box, Qt::Key_Escape);
        tally["Esc presses"]++;
        // A key press shows the button going down and up before it acts.
        EXPECT_TRUE(waitFor([&] { return !window->isVisible(); }, 5000));
    }

    bool tableButton()
    {
        if (!model.tableShown)
            return false;
        Form2* table = form.TableDialog;
        switch (below(6)) {
        case 0:
            did("click <TD>");
            insertInto(table->txttable, model.table, PageTexts::fixedSnippet(PageTexts::Snippet::TableCell),
                       [&] { click(table->cmdtdtag); });
            break;
        case 1:
            did("click <TR>");
            insertInto(table->txttable, model.table, PageTexts::fixedSnippet(PageTexts::Snippet::TableRow),
                       [&] { click(table->cndtrtag); });
            break;
        case 2:
        case 3:
            did("click Add To Page");
            tally["tables added"]++;
            insertInto(form.Txthtml, model.code, model.table, [&] { click(table->Cmdadd); });
            model.tableShown = false;
            break;
        case 4:
            did("click Cancel in the table window");
            click(table->CmdCancel);
            model.tableShown = false;
            break;
        default:
            did("press Esc in the table window");
            pressEscape(table, table->txttable);
            model.tableShown = false;
            break;
        }
        return true;
    }

    bool scriptButton()
    {
        if (!model.scriptShown)
            return false;
        Form4* script = form.ScriptDialog;
        switch (below(4)) {
        case 0:
        case 1:
            did("click Add to Page");
            tally["scripts added"]++;
            insertInto(form.Txthtml, model.code, model.script, [&] { click(script->Cmdadd); });
            break;
        case 2:
            did("click Cancel in the script window");
            click(script->CmdCancel);
            break;
        default:
            did("press Esc in the script window");
            pressEscape(script, script->TxtScript);
            break;
        }
        model.script.clear();
        model.scriptShown = false;
        return true;
    }

    // The window and the disk against the model.
    void check(bool settle)
    {
        if (expectedDialog) {
            ASSERT_EQ(person.asked.size(), 1u) << "the file dialog did not come";
            EXPECT_EQ(person.asked[0].mode, expectedDialog->mode);
            EXPECT_EQ(person.asked[0].title.toStdString(), expectedDialog->title.toStdString());
            EXPECT_EQ(person.asked[0].fileName.toStdString(), expectedDialog->fileName.toStdString());
        }
        expectedDialog.reset();
        person.asked.clear();
        ASSERT_EQ(person.messages.size(), questions.size()) << "not the messages the model expected";
        for (std::size_t i = 0; i < questions.size(); ++i) {
            const MessageBox::Message& message = person.messages[i];
            EXPECT_EQ(message.offersCancel, questions[i].offersCancel);
            EXPECT_EQ(message.asksToSave, questions[i].kind == Question::SaveChanges);
            EXPECT_EQ(message.asksYesOrNo, questions[i].kind == Question::Replace);
            if (questions[i].offersCancel) {
                EXPECT_TRUE(message.text.contains(questions[i].text)) << message.text.toStdString();
            } else {
                EXPECT_EQ(message.text.toStdString(), questions[i].text.toStdString());
            }
        }
        person.messages.clear();
        questions.clear();

        const QString caption = form.windowTitle();
        EXPECT_TRUE(caption == QStringLiteral("Ostrakite") || caption == QStringLiteral("Ostrakite - Untitled") ||
                    (caption.startsWith(QStringLiteral("Ostrakite - ") + pages.path() + QStringLiteral("/"))))
            << caption.toStdString();
        EXPECT_EQ(caption.toStdString(), model.caption.toStdString());
        EXPECT_EQ(form.Txthtml->wholeText().toStdString(), model.code.toStdString());
        EXPECT_EQ(form.Txthtml->isVisible(), model.codeShown);
        EXPECT_EQ(form.TableDialog && form.TableDialog->isVisible(), model.tableShown);
        if (model.tableShown) {
            EXPECT_EQ(form.TableDialog->txttable->wholeText().toStdString(), model.table.toStdString());
        }
        EXPECT_EQ(form.ScriptDialog && form.ScriptDialog->isVisible(), model.scriptShown);
        if (form.ScriptDialog) {
            EXPECT_EQ(form.ScriptDialog->TxtScript->wholeText().toStdString(), model.script.toStdString());
        }
        EXPECT_EQ(Module1::HeadingLevel, model.heading);

        std::map<QString, QByteArray> onDisk;
        for (const QString& name : QDir(pages.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            onDisk[name] = contents(page(name));
        EXPECT_TRUE(onDisk == model.pages) << "the pages on disk are not the ones saved";
        for (const auto& [name, bytes] : model.pages) {
            EXPECT_TRUE(onDisk[name] == bytes) << name.toStdString() << " holds " << onDisk[name].toStdString()
                                               << "\ninstead of " << bytes.toStdString();
        }
        if (model.preview) {
            EXPECT_EQ(contents(preview()).toStdString(), model.preview->toStdString());
        } else {
            EXPECT_FALSE(QFile::exists(preview()));
        }

        // The pane is told at once; it takes the new address up a little later, so only now and
        // then is it waited for. The engine's processes may be starved for many seconds on a busy
        // machine, and a renderer taken as hung is started again before the page comes: the bound
        // is for a pane that never shows it, not for a slow one.
        const QUrl expected = QUrl::fromLocalFile(model.shown);
        EXPECT_EQ(PageAddress::toFileUrl(form.Wbrtest->page()->requestedUrl()), expected);
        if (settle) {
            EXPECT_TRUE(waitFor([&] { return form.Wbrtest->url() == expected; }, 60000))
                << "the pane shows " << form.Wbrtest->url().toString().toStdString()
                << (form.Wbrtest->page()->isLoading() ? ", still loading" : ", not loading");
        }
    }

    std::mt19937_64 random;
    ProgramFolder folder;
    QTemporaryDir pages;
    Form1 form{folder.path(), testProfile()};
    ScriptedPerson person{form};
    Model model;
    std::optional<FileDialog::Request> expectedDialog;
    std::vector<Question> questions;
};

}  // namespace

TEST(RandomSession, EveryStepLeavesTheWindowAndTheDiskAsTheModelSays)
{
    const quint64 seed = fromEnvironment("OSTRAKITE_SESSION_SEED", quint64(QDateTime::currentMSecsSinceEpoch()));
    const quint64 steps = fromEnvironment("OSTRAKITE_SESSION_STEPS", 3000);
    std::string replay = "OSTRAKITE_SESSION_SEED=" + std::to_string(seed);
    if (qEnvironmentVariableIsSet("OSTRAKITE_SESSION_STEPS"))
        replay += " OSTRAKITE_SESSION_STEPS=" + std::to_string(steps);
    std::cout << "[ session  ] " << replay << "\n";
    SCOPED_TRACE("replay with " + replay);

    QElapsedTimer clock;
    clock.start();
    Session session(seed);
    for (quint64 step = 1; step <= steps && !testing::Test::HasFailure(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Now and then, and at the end, the pane is given the time to show what it was told to.
        session.step(step % 250 == 0 || step == steps);
        if (testing::Test::HasFailure()) {
            std::string recent;
            for (const std::string& what : session.log)
                recent += "\n  " + what;
            ADD_FAILURE() << "failed at step " << step << " of the session " << replay
                          << "; the last steps were:" << recent;
        }
    }
    std::cout << "[ session  ] " << steps << " steps in " << clock.elapsed() / 1000 << " s:";
    for (const auto& [what, count] : session.tally)
        std::cout << " " << what << " " << count << ";";
    std::cout << "\n";
}

/*
 * Checks that the font FontChoice picks from a desktop default lets every caption in the program's
 * windows show whole, and that nothing larger would. For each default whose family is installed, a
 * test asks FontChoice for a font, makes it the application font, and builds the windows fresh so
 * they take it up. It then gathers the object names of any button, check box, label or heading-box
 * entry that would be cut. The fixture puts the toolkit's font back after each test, and defaults
 * whose family is missing are skipped, so a machine with none of them checks nothing in the loops.
 */
#include "fontchoice.h"
#include "form1.h"
#include "form2.h"
#include "form4.h"
#include "frmcheck.h"
#include "frmfind.h"
#include "frmsplash.h"
#include "loadededitor.h"
#include "programfolder.h"
#include "waiting.h"
#include "windowtests.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <memory>

namespace {

struct PlatformDefault {
    const char* family;
    qreal points;
};

// Linux desktops' default fonts: the toolkit's own, larger ones, GNOME's, and two common others.
const PlatformDefault platformDefaults[] = {
    {"DejaVu Sans", 9}, {"DejaVu Sans", 10}, {"DejaVu Sans", 11},
    {"Cantarell", 11},  {"Liberation Sans", 10}, {"Noto Sans", 10},
};

// Uses setPointSizeF so that fractional sizes such as a half point survive.
QFont fontOf(const PlatformDefault& platform)
{
    QFont font(QString::fromLatin1(platform.family));
    font.setPointSizeF(platform.points);
    return font;
}

// The FontChoice is built on each call from the current application style and the places of the
// five windows, then asked for a font in place of the given default.
QFont chosenFor(const QFont& platformDefault)
{
    const FontChoice choice(QApplication::style(), {Form1::places(), Form2::places(), Form4::places(), frmFind::places(),
                                                     frmCheck::places()});
    return choice.choose(platformDefault);
}

// Whether the button's caption lies inside its contents with the style's margins, measured on
// the button as it stands, in its own font and style.
bool captionFits(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Set as the button would paint itself, since the style may size the contents rectangle
    // differently for auto-default buttons.
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QStyle* style = button->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    // One margin comes off each dimension: contents of 80 by 20 with a margin of 6 leave 74 by 14.
    const QSize room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).size()
        - QSize(margin, margin);
    // TextShowMnemonic measures the caption as shown, with the mnemonic marker left out.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return text.width() <= room.width() && text.height() <= room.height();
}

// Whether the check box's caption lies beside its indicator, in its own font and style.
bool captionFits(const QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QSize text = box->fontMetrics().size(Qt::TextShowMnemonic, box->text());
    return text.width() <= room.width() && text.height() <= room.height();
}

// Measured against contentsRect, so any frame and margins are already taken off; word wrap is not
// considered.
bool captionFits(const QLabel* label)
{
    const QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, label->text());
    return text.width() <= label->contentsRect().width() && text.height() <= label->contentsRect().height();
}

// Whether the combo box shows text whole: its edit part has not scrolled any of the text away
// when the cursor stands at its end.
bool showsWhole(QComboBox* box, const QString& text)
{
    // The box must be editable, as only then does it have a line edit.
    QLineEdit* edit = box->lineEdit();
    const auto cursorAt = [edit](int position) {
        edit->setCursorPosition(position);
        edit->grab();  // the edit decides how far to scroll as it paints
        // Each call grabs after moving the cursor, so the edit has scrolled to keep that cursor in
        // view before it is measured.
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    };
    edit->setText(text);
    const QPoint start = cursorAt(0);
    const QPoint end = cursorAt(int(text.size()));
    // If the text fits, both cursors are measured unscrolled and lie a full advance apart; if not,
    // the edit scrolls between the two calls and the gap comes out shorter.
    return end.x() - start.x() >= edit->fontMetrics().horizontalAdvance(text) && edit->rect().contains(end)
        && box->rect().contains(edit->geometry());
}

// The windows as the program makes them, in the application font current when they are made.
struct Windows {
    // Every window except the first is built with null arguments; each is shown and expected to be
    // exposed before any caption is measured.
    explicit Windows(const ProgramFolder& folder)
        : form1(std::make_unique<Form1>(folder.path(), testProfile()))
        , form2(std::make_unique<Form2>(nullptr, nullptr))
        , form4(std::make_unique<Form4>(nullptr, nullptr))
        , find(std::make_unique<frmFind>(nullptr))
        , check(std::make_unique<frmCheck>(nullptr))
    {
        for (QWidget* window : {static_cast<QWidget*>(form1.get()), static_cast<QWidget*>(form2.get()),
                                static_cast<QWidget*>(form4.get()), static_cast<QWidget*>(find.get()),
                                static_cast<QWidget*>(check.get())}) {
            window->show();
            EXPECT_TRUE(windowExposed(window));
        }
    }

    // The names of the buttons whose captions are cut, and of the heading box where it cuts its
    // letter or a level's digit.
    QStringList cutCaptions() const
    {
        // Buttons are checked in all five windows, but check boxes and labels only in the find
        // window.
        QStringList cut;
        for (const QWidget* window : {static_cast<QWidget*>(form1.get()), static_cast<QWidget*>(form2.get()),
                                      static_cast<QWidget*>(form4.get()), static_cast<QWidget*>(find.get()),
                                      static_cast<QWidget*>(check.get())})
            for (const QPushButton* button : window->findChildren<QPushButton*>())
                if (!captionFits(button))
                    cut << button->objectName();
        for (const QCheckBox* box : find->findChildren<QCheckBox*>())
            if (!captionFits(box))
                cut << box->objectName();
        for (const QLabel* label : find->findChildren<QLabel*>())
            if (!captionFits(label))
                cut << label->objectName();
        // The heading box is tried with its letter and each level digit, giving entries such as
        // "CboHtags 3"; showsWhole overwrites the edit text, so the shown text is saved here and
        // put back after the loop.
        QComboBox* box = form1->CboHtags;
        const QString shown = box->currentText();
        for (const char* text : {"H", "1", "2", "3", "4", "5", "6"})
            if (!showsWhole(box, QString::fromLatin1(text)))
                cut << box->objectName() + u' ' + QString::fromLatin1(text);
        box->setEditText(shown);
        return cut;
    }

    // Destroyed in reverse order, so the check window goes first and the first form last.
    std::unique_ptr<Form1> form1;
    std::unique_ptr<Form2> form2;
    std::unique_ptr<Form4> form4;
    std::unique_ptr<frmFind> find;
    std::unique_ptr<frmCheck> check;
};

class FontChoiceTest : public ::testing::Test {
protected:
    // Brings back the font captured in toolkitFont, which is set when the fixture is built, before
    // the test body changes the application font.
    void TearDown() override { QApplication::setFont(toolkitFont); }

    const QFont toolkitFont = QApplication::font();
    ProgramFolder folder;
};

TEST_F(FontChoiceTest, EveryCaptionAndTheHeadingBoxFitAtTheChosenFont)
{
    for (const PlatformDefault& platform : platformDefaults) {
        const QFont platformFont = fontOf(platform);
        if (!QFontDatabase::hasFamily(platformFont.family()))
            continue;
        // chosenFor receives the default at its own size; the checks below hold the choice to that
        // size and, unless it is a narrow family, to the legible floor.
        const QFont chosen = chosenFor(platformFont);
        SCOPED_TRACE(platformFont.toString().toStdString() + " -> " + chosen.toString().toStdString());
        EXPECT_LE(chosen.pointSizeF(), platform.points);
        // The narrow family stands in only where the default family would be too small to read.
        EXPECT_TRUE(chosen.family() == platformFont.family() || FontChoice::narrowFamilies().contains(chosen.family()));
        if (chosen.family() == platformFont.family()) {
            EXPECT_GE(chosen.pointSizeF(), FontChoice::legibleFloor);
        }

        QApplication::setFont(chosen);
        const Windows windows(folder);
        // Joining the names and comparing them with an empty string makes a failure print every
        // cut caption.
        EXPECT_EQ(windows.cutCaptions().join(u',').toStdString(), "");
        // The heading box must carry the chosen application font rather than one of its own.
        EXPECT_EQ(windows.form1->CboHtags->font(), chosen);

        // It is the largest such size: the next one up cuts something.
        if (chosen.pointSizeF() < platform.points) {
            // Shows that the choice is the largest: with a default of 10 and a choice of 9.5, the
            // windows at 10.0 must cut something; when the choice equals the default, there is
            // nothing larger to check.
            QFont larger = chosen;
            larger.setPointSizeF(chosen.pointSizeF() + 0.5);
            QApplication::setFont(larger);
            EXPECT_FALSE(Windows(folder).cutCaptions().isEmpty());
        }
    }
}

TEST_F(FontChoiceTest, TheNarrowFamilyStandsInOnlyWhereTheDefaultFamilyCutsACaptionAtTheFloor)
{
    for (const PlatformDefault& platform : platformDefaults) {
        QFont atFloor = fontOf(platform);
        if (!QFontDatabase::hasFamily(atFloor.family()))
            continue;
        const bool narrowed = chosenFor(atFloor).family() != atFloor.family();
        SCOPED_TRACE(atFloor.toString().toStdString());
        atFloor.setPointSizeF(FontChoice::legibleFloor);
        QApplication::setFont(atFloor);
        const Windows windows(folder);
        // A cut at the floor and a narrow choice must go together.
        EXPECT_EQ(windows.cutCaptions().isEmpty(), !narrowed) << windows.cutCaptions().join(u',').toStdString();
    }
}

TEST_F(FontChoiceTest, TheToolkitsOwnDefaultCutsTheMailCaptionAndAPlainArrowHidesTheHeadingLetter)
{
    // The toolkit's own default is applied directly, without any choice.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    const Windows windows(folder);
    EXPECT_TRUE(windows.cutCaptions().contains(QStringLiteral("Cmdmailtotag"))) << windows.cutCaptions().join(u',').toStdString();

    // A plain editable combo box with the same parent and geometry fails where the heading box
    // passes, so its setup and not its size alone is what lets the letter show.
    QComboBox plain(windows.form1->CboHtags->parentWidget());
    plain.setEditable(true);
    plain.setGeometry(windows.form1->CboHtags->geometry());
    plain.show();
    EXPECT_FALSE(showsWhole(&plain, QStringLiteral("H")));
}

TEST_F(FontChoiceTest, TheSplashKeepsItsOwnFonts)
{
    // Even with a chosen application font in place, the splash labels must keep the families and
    // sizes asserted below.
    QApplication::setFont(chosenFor(QFont(QStringLiteral("DejaVu Sans"), 11)));
    std::unique_ptr<EditorWindow> mainWindow;
    auto* splash = new frmSplash(mainWindow, LoadedEditor::maker(testProfile()), folder.path());
    // Stopped straight away so the timer cannot fire while the fonts are being read.
    splash->Timer1->stop();
    EXPECT_EQ(splash->lblProductName->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(splash->lblProductName->font().pointSizeF(), 32.25);
    EXPECT_EQ(splash->lblCompanyProduct->font().family(), QStringLiteral("Architech"));
    EXPECT_DOUBLE_EQ(splash->lblCompanyProduct->font().pointSizeF(), 24);
    EXPECT_DOUBLE_EQ(splash->lblPlatform->font().pointSizeF(), 15.75);
    EXPECT_DOUBLE_EQ(splash->lblVersion->font().pointSizeF(), 12);
    delete splash;
}

}  // namespace

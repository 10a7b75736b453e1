// A person in front of the real program, loaded into it with LD_PRELOAD, so that the tests run
// the program as it is built and installed. It follows the steps in OSTRAKITE_PERSON, one a line,
// and says what it sees on standard output, one line each, texts in hexadecimal UTF-8:
//
//   question yes|no|leave   waits for the question after the hand-over and answers it (leave:
//                           it stays up); says "asked TEXT" and "shown-when-asked 0|1"
//   question? yes           answers the question if one comes within a second; says "asked TEXT"
//                           or "no question"
//   no-question             waits a second; a question that comes is answered No and said
//   message                 waits for a box with OK only or a note, says "told TEXT" and presses OK
//   press CAPTION           waits for a message box, says "told TEXT" and presses its button CAPTION
//
// A box's TEXT is its text, and where it has one, two line ends and its informative text.
//   new | exit              clicks New or Exit
//   close                   closes the main window as its close box does
//   open PATH               Ctrl+O, and PATH chosen in the file dialog
//   type HEX                types the characters at the caret of the code box, a key each
//   save                    Ctrl+S
//   report                  says "caption TEXT", "text TEXT", "caret N", "firstline N", "visible 0|1"
//   say WORD                says WORD
//
// The splash's five seconds are cut short. After the last step the person does nothing more.
#include <Qsci/qsciscintillabase.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

QWidget* window(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name))
            return widget;
    }
    return nullptr;
}

void say(const QString& line)
{
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

QString hex(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toHex());
}

void tell(const QMessageBox* box)
{
    const QString more = box->informativeText();
    say(QStringLiteral("told ") + hex(more.isEmpty() ? box->text() : box->text() + QStringLiteral("\n\n") + more));
}

class Person : public QObject {
public:
    explicit Person(const QStringList& steps)
        : steps(steps)
    {
        connect(&poll, &QTimer::timeout, this, &Person::look);
        poll.start(20);
    }

private:
    // Takes the next step when the one before is done. Never waits itself: what opens a modal
    // dialog is started from the event loop, so that the person can see the dialog and answer it.
    void look()
    {
        if (QWidget* splash = window("frmSplash")) {
            if (auto* timer = splash->findChild<QTimer*>(QStringLiteral("Timer1")); timer && timer->interval() != 0)
                timer->setInterval(0);
        }
        form = window("Form1");
        if (next >= steps.size())
            return;
        const QString step = steps[next];
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString argument = step.section(QLatin1Char(' '), 1);
        // A message may come before there is a main window: the one that says it cannot be made.
        if (!form && verb != QLatin1String("message"))
            return;
        if (take(verb, argument)) {
            ++next;
            looks = 0;
        } else if (form && form->isVisible()) {
            ++looks;
        }
    }

    // True when the step is done.
    bool take(const QString& verb, const QString& argument)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const bool question = box && box->button(QMessageBox::Yes);
        if (verb == QLatin1String("question") || verb == QLatin1String("question?")) {
            if (!question && verb == QLatin1String("question?") && form->isVisible() && looks > 50) {
                say(QStringLiteral("no question"));
                return true;
            }
            if (!question)
                return false;
            say(QStringLiteral("asked ") + hex(box->text()));
            say(QStringLiteral("shown-when-asked %1").arg(form->isVisible() ? 1 : 0));
            if (argument != QLatin1String("leave"))
                box->button(argument == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No)->click();
            return true;
        }
        if (verb == QLatin1String("no-question")) {
            if (question) {
                say(QStringLiteral("asked ") + hex(box->text()));
                box->button(QMessageBox::No)->click();
            }
            return form->isVisible() && looks > 50;
        }
        if (verb == QLatin1String("message")) {
            // A note along the foot of the main window, or a box with OK only.
            if (QWidget* note = form ? form->findChild<QWidget*>(QStringLiteral("Note")) : nullptr) {
                say(QStringLiteral("told ") + hex(note->findChild<QLabel*>()->text()));
                note->findChild<QPushButton*>()->click();
                return true;
            }
            if (!box || !box->button(QMessageBox::Ok))
                return false;
            tell(box);
            box->button(QMessageBox::Ok)->click();
            return true;
        }
        if (verb == QLatin1String("press")) {
            if (!box)
                return false;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == argument) {
                    tell(box);
                    button->click();
                    return true;
                }
            }
            return false;
        }
        if (verb == QLatin1String("open"))
            return form->isVisible() && open(argument);
        // The steps below act on the main window once it is shown and nothing else is up.
        if (!form->isVisible() || QApplication::activeModalWidget())
            return false;
        if (verb == QLatin1String("new") || verb == QLatin1String("exit")) {
            const char* name = verb == QLatin1String("new") ? "CmdNew" : "Cmdexit";
            auto* button = form->findChild<QPushButton*>(QString::fromLatin1(name));
            QTimer::singleShot(0, button, &QPushButton::click);
        } else if (verb == QLatin1String("close")) {
            QTimer::singleShot(0, form->windowHandle(), [window = form->windowHandle()] { window->close(); });
        } else if (verb == QLatin1String("type")) {
            QWidget* box = codeBox();
            box->setFocus();
            for (const char32_t c : QString::fromUtf8(QByteArray::fromHex(argument.toLatin1())).toUcs4())
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
        } else if (verb == QLatin1String("save")) {
            press(QKeyCombination(Qt::ControlModifier, Qt::Key_S));
        } else if (verb == QLatin1String("report")) {
            report();
        } else if (verb == QLatin1String("say")) {
            say(argument);
        }
        return true;
    }

    // Ctrl+O, then the name chosen in the dialog; done once the caption names it.
    bool open(const QString& path)
    {
        if (!opening) {
            opening = true;
            press(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
            return false;
        }
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(path);
            QTest::keyClick(name, Qt::Key_Return);
            return false;
        }
        if (!form->windowTitle().endsWith(path))
            return false;
        opening = false;
        return true;
    }

    // A key pressed in the main window, as it comes after the window is made the active one again.
    void press(QKeyCombination key)
    {
        QTimer::singleShot(0, form, [this, key] {
            QApplication::setActiveWindow(form);
            QTest::keyClick(form, key.key(), key.keyboardModifiers());
        });
    }

    QsciScintillaBase* codeBox() const
    {
        return form->findChild<QsciScintillaBase*>(QStringLiteral("Txthtml"));
    }

    void report()
    {
        QsciScintillaBase* box = codeBox();
        const long length = box->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        const auto* text = static_cast<const char*>(box->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        say(QStringLiteral("caption ") + hex(form->windowTitle()));
        say(QStringLiteral("text ") + QString::fromLatin1(QByteArray(text, length).toHex()));
        say(QStringLiteral("caret %1").arg(box->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
        say(QStringLiteral("firstline %1").arg(box->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE)));
        say(QStringLiteral("visible %1").arg(box->isVisible() ? 1 : 0));
    }

    const QStringList steps;
    qsizetype next = 0;
    int looks = 0;  // how often the person has looked at the shown window since the last step
    bool opening = false;
    QWidget* form = nullptr;
    QTimer poll;
};

void arrive()
{
    // The program's own helpers, the browser engine's processes among them, go without a person.
    qunsetenv("LD_PRELOAD");
    const QString steps = qEnvironmentVariable("OSTRAKITE_PERSON");
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || steps.isEmpty())
        return;
    new Person(steps.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(arrive)

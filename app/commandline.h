#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// What the program is asked on its command line: pages to open, pages to check (--check), or
// --help and --version, which are answered as the platform's command-line programs answer them,
// with no window.
class CommandLine {
public:
    // arguments as the application gives them, the program's own name first; names of pages are
    // taken relative to currentFolder.
    explicit CommandLine(const QStringList& arguments, const QString& currentFolder = QDir::currentPath());

    // The pages named, as full paths, in the order given.
    QStringList pages() const { return named; }
    // The pages as they were named, for messages about them.
    QStringList pageNames() const { return given; }
    // --check: the pages are checked and their findings printed, with no window.
    bool checksPages() const { return checking; }
    // Help, the version or a mistake: what to print instead of starting the program.
    bool answersAtOnce() const { return !reply.isEmpty(); }
    QString answer() const { return reply; }
    // 0 after help and the version, which go to standard output; 1 after a mistake, which goes to
    // standard error.
    int exitStatus() const { return status; }
    // Prints the answer where it belongs and gives the exit status.
    int printAnswer() const;

    // Whether the program's arguments ask for help, the version or a check, or hold a mistake. Read before
    // any application object exists, since the window toolkit needs a display to start and these
    // answers do not.
    static bool answersWithoutWindow(int argc, char** argv);

private:
    QStringList named;
    QStringList given;
    bool checking = false;
    QString reply;
    int status = 0;
};

#pragma once

#include <QObject>

#include <memory>

class CodeBox;
class Spelling;
class SpellingMarks;

// Spelling in the main window's code boxes: one set of dictionaries, with the personal word lists
// in the data folder, for the page's box and the table and script windows' boxes. Their text is
// written in the language of the page at the caret, where it goes. The words ignored belong to
// the page: a page opened or begun anew has none.
class PageSpelling : public QObject {
    Q_OBJECT
public:
    PageSpelling(CodeBox* pageBox, QObject* parent);
    ~PageSpelling() override;

    // A window's box, whose text goes into the page at its caret.
    void serve(CodeBox* windowBox);

private:
    void attach(SpellingMarks* marks);

    CodeBox* pageBox;
    std::unique_ptr<Spelling> spelling;
    QList<SpellingMarks*> served;
};

#pragma once

#include "codecolours.h"

#include <Qsci/qscilexerhtml.h>

class QsciScintilla;
class StyleSheetColours;

// Colours a code box's text as HTML, with the scripts it holds: tags, attribute names and values,
// comments, entities, script keywords, strings and numbers, and the style sheets it holds. Every style uses the box's own font,
// and every colour comes from the box's palette, so that a dark desktop theme stays readable; both
// follow the box when its palette or font changes. Colouring never touches the text.
class PageLexer : public QsciLexerHTML {
    Q_OBJECT
public:
    // Becomes the box's lexer; the box owns it.
    explicit PageLexer(QsciScintilla* box);

    using Role = CodeColours::Role;
    // What a style shows, and so the colour it is given.
    static Role roleOf(int style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followBox();

    QsciScintilla* box;
    StyleSheetColours* styleSheets;
};

#pragma once

#include "codecolours.h"

#include <Qsci/qscilexerhtml.h>

class QsciScintilla;
class StyleSheetColours;

// Colours a code box's text as HTML, with the scripts it holds: tags, attribute names and values,
// comments, entities, script keywords, strings and numbers, and the style sheets it holds. Every style uses the box's own font,
// and every colour comes from the box's palette, so that a dark desktop theme stays readable; both
// follow the box when its palette or font changes. Colouring never touches the text.
//
// The styles and their names are the editing component's HTML lexer's, but the colouring is the
// box's own: that lexer aborts the program on text a person types, such as "&<!" (an entity left
// open before a declaration), "<script><%?><!" and "<%<%%><!", as it colours a stretch it has
// already coloured once more. This one reads the page from its start each time, forwards only.
class PageLexer : public QsciLexerHTML {
    Q_OBJECT
public:
    // Becomes the box's lexer; the box owns it.
    explicit PageLexer(QsciScintilla* box);

    using Role = CodeColours::Role;
    // What a style shows, and so the colour it is given.
    static Role roleOf(int style);

    // The box asks for its styles itself: no lexer of the component's runs on it.
    const char* lexer() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followBox();
    // Styles the text from the start of the line where the styled text ends, up to the position.
    void colour(int position);

    QsciScintilla* box;
    StyleSheetColours* styleSheets;
};

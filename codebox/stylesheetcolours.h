#pragma once

#include <QObject>

class QPalette;
class QsciScintilla;

// Colours the style sheets inside STYLE elements, which the HTML lexer leaves as plain text:
// selectors as tags, properties as attributes, values, comments and at-rules each in the colour of
// their HTML counterpart. Only the lines on screen are coloured, as they are drawn, and through
// indicators, so neither the text nor the lexer's styles are touched.
class StyleSheetColours : public QObject {
    Q_OBJECT
public:
    explicit StyleSheetColours(QsciScintilla* box);

    // Takes the colours of the palette, as the lexer's styles do.
    void follow(const QPalette& palette);

private:
    void colourShownLines();

    QsciScintilla* box;
};

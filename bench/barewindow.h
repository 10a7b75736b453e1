#pragma once

#include <QWidget>

class QsciScintilla;
class QWebEngineView;

// The bare stack that Ostrakite is measured against: one window, a QScintilla box over a
// QWebEngineView, both as their libraries make them, and nothing else.
class BareWindow : public QWidget {
    Q_OBJECT
public:
    BareWindow();

    QsciScintilla* box;
    QWebEngineView* view;
};

#pragma once

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

// The modal question Go to line asks: which line, shown with where the caret stands.
class LineDialog : public QObject {
    Q_OBJECT
public:
    struct Request {
        int line;    // the caret's, counted from 1
        int column;  // the caret's, counted from 1
        int lines;   // how many the text has
    };
    // What the person in front of the dialog answers: a line from 1 to the number of lines, or
    // nothing for a cancel.
    using Answerer = std::function<std::optional<int>(const Request&)>;

    explicit LineDialog(QObject* parent);

    // Modal, over the owner's window.
    std::optional<int> ask(QWidget* owner, const Request& request);

    void setAnswerer(Answerer answerer);

private:
    Answerer answerer;
};

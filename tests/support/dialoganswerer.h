#pragma once

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Answers every modal box that comes up with Esc, as a person would, and notes the window each
// belonged to.
class DialogAnswerer {
public:
    DialogAnswerer();

    int answered() const { return int(owners.size()); }
    QList<QWidget*> owners;

private:
    QTimer timer;
    QPointer<QWidget> last;
};

#pragma once

#include "messagebox.h"
#include "recoverycopy.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

class Form1;

// The person in front of a main window's file dialog and message box, answering from a script:
// the names in turn, and every message with OK or with the answer to questions.
class Person {
public:
    explicit Person(Form1& form);
    ~Person();

    std::deque<std::optional<QString>> names;
    std::vector<MessageBox::Message> messages;
    bool yes = true;
    // Whether the main window was shown when the last message came.
    bool windowShownWhenAsked = false;
};

// Every byte value from 0 to 255, in order.
QByteArray everyByteValue();

// The recovery copies in the folder, each read whole.
std::vector<RecoveryCopy> copiesIn(const QString& folder);

// A copy in the recovery folder, left by a program that is gone; by default the folder that the
// test program's own windows keep their copies in.
void leaveCopy(const RecoveryCopy& copy, const QString& folder = QString());

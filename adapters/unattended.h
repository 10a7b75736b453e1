#pragma once

#include <QString>

#include <functional>

// Where nobody sits at the keyboard, as in the tests and the benchmarks, a modal question that
// nothing was arranged to answer would wait for ever on its window. Once a handler is set, an
// adapter that has no answer of its own for a question names it to the handler and takes it as
// cancelled, at once, instead of showing the real dialog; while a Typist lives, the real dialogs
// show, since it answers them at the keyboard.
class Unattended {
public:
    using Handler = std::function<void(const QString& question)>;

    // None: a person answers the real dialogs, as in the program.
    static void setHandler(Handler handler);
    // True when the real dialog must not show; the handler has then been told of the question.
    static bool refuses(const QString& question);

    class Typist {
    public:
        Typist();
        ~Typist();
        Typist(const Typist&) = delete;
        Typist& operator=(const Typist&) = delete;
    };
};

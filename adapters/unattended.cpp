/*
 * Holds the handler and a count of living Typists, which together decide refuses.
 */
#include "unattended.h"

namespace {

Unattended::Handler handler;
int typists = 0;

}  // namespace

void Unattended::setHandler(Handler newHandler)
{
    handler = std::move(newHandler);
}

bool Unattended::refuses(const QString& question)
{
    // No handler, or any living Typist, lets the real dialog show.
    if (!handler || typists > 0)
        return false;
    handler(question);
    return true;
}

Unattended::Typist::Typist()
{
    ++typists;
}

Unattended::Typist::~Typist()
{
    --typists;
}

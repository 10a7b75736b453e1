#include "pagescript.h"

#include <QDeadlineTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

QVariant evaluate(QWebEnginePage* page, const QString& script, int timeoutMs)
{
    // The answer may come after this call gave up; it then lands in a value nobody reads.
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& value) { *answer = value; });
    if (!waitFor([&] { return answer->has_value(); }, timeoutMs))
        return QVariant();
    return **answer;
}

bool waitUntilHung(QWebEnginePage* page, int timeoutMs)
{
    // A renderer that is only busy answers a script of nothing well within half a second.
    return waitFor([&] { return !evaluate(page, QStringLiteral("true"), 500).isValid(); }, timeoutMs);
}

bool waitUntil(QWebEnginePage* page, const QString& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (evaluate(page, condition, int(deadline.remainingTime())).toBool())
            return true;
        pause(50);
    }
    return false;
}

#pragma once

#include "browserpane.h"
#include "pagescript.h"
#include "testsite.h"
#include "windowtests.h"

#include <QColor>
#include <QDesktopServices>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

// Texts read better in a failure than their characters' bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A pane in a window of its own, as a person sees it.
class ShownPane {
public:
    ShownPane()
    {
        pane.resize(665, 400);
        pane.show();
    }

    // Shows a file and waits until the engine has loaded it.
    bool show(const QString& path, BrowserPane::Place place = BrowserPane::Place::Top, const QString& previewOf = {})
    {
        QSignalSpy finished(pane.page(), &QWebEnginePage::loadFinished);
        pane.Navigate(path, place, previewOf);
        return finished.wait(30000) && finished.last().first().toBool();
    }

    QWebEnginePage* page() { return pane.page(); }
    QString text(const QString& id)
    {
        return evaluate(page(), QStringLiteral("document.getElementById('%1').textContent").arg(id)).toString();
    }

    // The colour the pane shows at a point of the page, as drawn on the screen.
    QColor colourAt(const QPoint& point) { return pane.grab().toImage().pixelColor(point); }
    // The colour drawn in the middle of an element of the page.
    QColor colourOf(const QString& id) { return colourAt(elementCentre(page(), id)); }
    // Whether the middle of an element is drawn in the colour: the engine paints a moment after
    // the page's document is whole, so this waits for it.
    testing::AssertionResult drawnIn(const QString& id, const QColor& colour)
    {
        QColor seen;
        if (waitFor([&] { return (seen = colourOf(id)) == colour; }, 5000))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << id.toStdString() << " is drawn in " << seen.name().toStdString()
                                           << ", not in " << colour.name().toStdString();
    }

    BrowserPane pane{testProfile()};
};

// A page text with its %-names filled in.
inline QByteArray fillIn(QByteArray text, const QList<std::pair<const char*, QString>>& values)
{
    for (const auto& [name, value] : values)
        text.replace(QByteArray("%") + name + "%", value.toUtf8());
    return text;
}

// Receives what the engine hands to other programs.
class Launcher : public QObject {
    Q_OBJECT
public:
    explicit Launcher(const QStringList& schemes)
        : schemes(schemes)
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~Launcher() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QStringList schemes;
};

#pragma once

#include <QWebEngineView>

// The browser pane: a real browser engine that is only ever told which local file to show.
class BrowserPane : public QWebEngineView {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget* parent = nullptr);

    // Starts loading the file and returns at once; a later call replaces whatever is shown.
    void Navigate(const QString& path);
};

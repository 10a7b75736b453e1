#pragma once

#include <QObject>
#include <QString>

class MessageBox;

// The desktop's default browser, started through xdg-open on a page file. Starting it returns at
// once; when no browser could be started, a message says why.
class DesktopBrowser : public QObject {
    Q_OBJECT
public:
    DesktopBrowser(MessageBox* messages, QObject* parent);

    void show(const QString& path);

private:
    void fail(const QString& path, const QString& reason);

    MessageBox* messages;
};

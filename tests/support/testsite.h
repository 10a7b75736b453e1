#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

class QWebEnginePage;
class QWebEngineView;

// A folder of pages and their files that a test writes and the pane shows.
class TestSite {
public:
    QString path(const QString& name) const { return dir.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    // Writes the file, making its folders.
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir;
};

// A small picture, as a PNG file holds it.
QByteArray pngPicture();
// A short silent sound, as a WAV file holds it.
QByteArray wavSound();

// The middle of an element of the shown page, in the pane's coordinates; the element is first
// scrolled into view. A null point when there is no such element.
QPoint elementCentre(QWebEnginePage* page, const QString& id);
// A person's click on an element of the shown page, through the widget that the engine draws in.
bool clickElement(QWebEngineView* view, const QString& id);

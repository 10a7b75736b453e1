/*
 * Helpers for tests of the web pane. TestSite writes files into a temporary folder, and pngPicture
 * and wavSound make tiny media files in memory. elementCentre finds an element's middle by running
 * a script in the page. clickElement uses that point to click the widget the engine draws in, with
 * real mouse events.
 */
#include "testsite.h"

#include "pagescript.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEngineView>

void TestSite::write(const QString& name, const QByteArray& bytes) const
{
    const QString file = path(name);
    // Makes the folders above a nested name such as images/a.png first, since opening the file
    // does not create them.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
}

QByteArray pngPicture()
{
    // A 4 by 3 picture of one colour, saved as PNG into a buffer rather than a file.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray wavSound()
{
    // 800 one-byte samples at 8000 per second make a tenth of a second.
    const quint32 samples = 800;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after it: 4 for WAVE, 24 for the fmt chunk with its header
    // and 8 for the data header, hence 36 plus the samples.
    out << quint32(36 + samples);
    out.writeRawData("WAVEfmt ", 8);
    // fmt chunk of 16 bytes: PCM (1), one channel, 8000 Hz, 8000 bytes per second, 1-byte blocks,
    // 8 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1) << quint16(8);
    out.writeRawData("data", 4);
    out << samples;
    // For unsigned 8-bit PCM, 128 is the midpoint, that is silence.
    bytes.append(QByteArray(samples, char(128)));
    return bytes;
}

QPoint elementCentre(QWebEnginePage* page, const QString& id)
{
    // A missing element gives an empty string, which parses to an empty object and so to a null
    // point.
    const QString script = QStringLiteral(
        "(() => { const e = document.getElementById('%1'); if (!e) return ''; e.scrollIntoView({block: 'center'});"
        " const r = e.getBoundingClientRect(); return JSON.stringify({x: r.left + r.width / 2, y: r.top + r.height / 2}); })()")
        .arg(id);
    const QJsonObject centre = QJsonDocument::fromJson(evaluate(page, script).toString().toUtf8()).object();
    if (centre.isEmpty())
        return {};
    // Rounded to whole pixels, since the rectangle's centre may fall between them.
    return QPoint(qRound(centre.value(QStringLiteral("x")).toDouble()), qRound(centre.value(QStringLiteral("y")).toDouble()));
}

bool clickElement(QWebEngineView* view, const QString& id)
{
    const QPoint centre = elementCentre(view->page(), id);
    // Input goes to the focus proxy, the widget the engine draws in, rather than to the view
    // itself.
    QWidget* drawn = view->focusProxy();
    if (centre.isNull() || !drawn)
        return false;
    // The pointer moves to the spot first, as a real pointer arrives before it clicks.
    QTest::mouseMove(drawn, centre);
    QTest::mouseClick(drawn, Qt::LeftButton, {}, centre);
    return true;
}

#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

class PanePage;
class PaneProfile;
class QLabel;
class RequestFilter;

// The browser pane: a real browser engine that is only ever told which local file to show. It
// holds every page to the page policy, and comes back from a page that hangs or kills its renderer
// at the next file it is told to show.
class BrowserPane : public QWebEngineView {
    Q_OBJECT
public:
    // Where a shown page opens. The document is the page that the code box holds, shown by Open
    // and the View buttons; while the same document is shown again, it comes back where it was.
    enum class Place {
        Top,           // another page (the start page, the tutorial), from its top
        DocumentTop,   // the document, from its top
        DocumentKept,  // the document again, where it was last seen
    };

    // The pane shows its pages in the profile, which outlives it.
    explicit BrowserPane(PaneProfile* profile, QWidget* parent = nullptr);
    ~BrowserPane() override;

    // Readies the browser engine for the pane: its scheme for local files, its proxy, and no WebRTC
    // over UDP at all. The engine takes them only before it starts, so this comes before any of its
    // classes is made.
    static void prepareEngine();

    // Starts loading the file and returns at once; a later call replaces whatever is shown. When the
    // file is a preview copy of a page, previewOf names that page: the copy's relative pictures,
    // style sheets and scripts that are not beside it are taken from beside the page.
    void Navigate(const QString& path, Place place = Place::Top, const QString& previewOf = {});

    // The address of what the pane shows; a local file by its file: address, as it was asked for.
    QUrl url() const;

    // The note shown in place of a page whose renderer died.
    static QString stoppedNote();

signals:
    // A resource of the page shown that the pane did not load, by the address the page asked for.
    void resourceFailed(const QUrl& address);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watchLeavingPage();
    void endHungRenderer();
    void rendererEnded(bool abnormally);
    void arrived();
    void loaded(bool ok);
    void moveFocusPastPage(bool forward);

    PanePage* panePage;
    RequestFilter* filter;
    QLabel* note;

    QUrl requested;
    // Until the file it was told to show is there, the pane keeps asking the page being left to
    // answer; one that does not answer within this time is taken as hung and ended.
    QTimer answerWatch;
    QTimer askAgain;
    qint64 watchedRenderer = 0;
    quint64 navigation = 0;
    bool restarting = false;

    QUrl documentUrl;
    bool showingDocument = false;
    QPointF documentPlace;
    bool placePending = false;

    // When the person last pressed Tab in the page: only then may the page's word that it kept a
    // Tab move the focus.
    QElapsedTimer tabPressed;
};

#pragma once

#include "previewfallback.h"

#include <QWebEngineUrlRequestInterceptor>

// Holds every request of the pane's page to the page policy, and finds the preview copy's
// relative resources beside the page it copies.
class RequestFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    PreviewFallback preview;
};

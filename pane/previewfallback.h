#pragma once

#include <QString>

#include <optional>

// The preview copy lies in the program's folder (or the user's data folder), away from the page it
// copies, so the pictures, style sheets and scripts that the page names by relative paths are not
// beside it. What the copy asks for and does not find beside itself is taken from beside the page,
// by the same relative path.
class PreviewFallback {
public:
    // The copy now shown and the page it copies; an empty page path (an untitled page) has no folder.
    void set(const QString& previewCopy, const QString& page);

    // Where to take a file that the shown page asks for instead, if anywhere.
    std::optional<QString> besidePage(const QString& requested, const QString& shownPage) const;

private:
    QString copy;
    QString copyFolder;
    QString pageFolder;
};

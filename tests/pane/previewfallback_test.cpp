#include "previewfallback.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// The program's folder with the preview copy, and a site elsewhere: site/pages/a.htm with a picture
// beside it, one in a subfolder, and a style sheet and a picture in the site's folder above.
class PreviewOfASite : public testing::Test {
protected:
    void SetUp() override
    {
        QDir root(dir.path());
        for (const char* folder : {"program", "site/pages/sub", "site/images"})
            root.mkpath(QString::fromLatin1(folder));
        for (const char* file : {"program/ostrakitetemp.htm", "program/shared.gif", "site/pages/a.htm",
                                 "site/pages/beside.gif", "site/pages/sub/inner.gif", "site/images/logo.gif",
                                 "site/style.css", "site/pages/shared.gif"})
            put(path(file), "x");
        fallback.set(path("program/ostrakitetemp.htm"), path("site/pages/a.htm"));
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString copy() const { return path("program/ostrakitetemp.htm"); }

    QTemporaryDir dir;
    PreviewFallback fallback;
};

TEST_F(PreviewOfASite, TakesWhatIsMissingBesideTheCopyFromBesideThePage)
{
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"program/beside.gif", "site/pages/beside.gif"},
        {"program/sub/inner.gif", "site/pages/sub/inner.gif"},
        {"images/logo.gif", "site/images/logo.gif"},
        {"style.css", "site/style.css"},
    };
    for (const auto& c : cases) {
        const auto found = fallback.besidePage(path(c.asked), copy());
        ASSERT_TRUE(found) << c.asked;
        EXPECT_EQ(*found, path(c.found)) << c.asked;
    }
}

TEST_F(PreviewOfASite, LeavesAloneWhatItHasNoReasonToMove)
{
    // Found beside the copy: the copy's own folder comes first.
    EXPECT_FALSE(fallback.besidePage(path("program/shared.gif"), copy()));
    // Missing beside the page too.
    EXPECT_FALSE(fallback.besidePage(path("program/gone.gif"), copy()));
    // Asked for by another page than the copy.
    EXPECT_FALSE(fallback.besidePage(path("program/beside.gif"), path("site/pages/a.htm")));
    // Not a local file.
    EXPECT_FALSE(fallback.besidePage(QString(), copy()));
    // A folder beside the page is not a resource.
    EXPECT_FALSE(fallback.besidePage(path("program/sub"), copy()));
}

TEST_F(PreviewOfASite, AnUntitledPageHasNoFolderToLookIn)
{
    fallback.set(path("program/ostrakitetemp.htm"), QString());
    EXPECT_FALSE(fallback.besidePage(path("program/beside.gif"), copy()));
}

}  // namespace

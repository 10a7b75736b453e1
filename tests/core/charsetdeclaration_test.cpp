/*
 * Checks CharsetDeclaration. declareUtf8 returns edits for a page and a line end, and applied()
 * puts them into the page. The result must either relabel the page's existing declaration as utf-8
 * or add one, and leave all other text as it was.
 */
#include "charsetdeclaration.h"

#include <gtest/gtest.h>

TEST(CharsetDeclaration, DeclaringUtf8ChangesTheDeclarationOrAddsOneAndNothingElse)
{
    struct Case {
        const char* what;
        const char* page;
        const char* lineEnd;
        const char* declared;
    };
    // An existing meta charset, http-equiv content or XML encoding has only its label replaced.
    // Otherwise a meta is inserted after a real HEAD start tag (one inside a comment does not
    // count), else after the HTML tag or doctype, else at the start. An XML declaration or an
    // xmlns on the html tag makes the inserted meta self-closing, and an unknown label is kept
    // with the new meta placed before it.
    const Case cases[] = {
        {"meta charset", "<html><head><meta charset=\"ISO-8859-2\"><title>ł</title>", "\r\n",
         "<html><head><meta charset=\"utf-8\"><title>ł</title>"},
        {"http-equiv", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">\n", "\n",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\n"},
        {"the new-page template",
         "<HTML>\r\n<!--This Page Was Created By Ostrakite 1.0 By Brindlecot.-->\r\n<TITLE></TITLE>\r\n", "\r\n",
         "<HTML>\r\n<meta charset=\"utf-8\">\r\n<!--This Page Was Created By Ostrakite 1.0 By Brindlecot.-->\r\n"
         "<TITLE></TITLE>\r\n"},
        {"a HEAD start tag", "<!DOCTYPE html>\n<html lang=pl>\n<HEAD id=\">\">\n<title>ł</title>", "\n",
         "<!DOCTYPE html>\n<html lang=pl>\n<HEAD id=\">\">\n<meta charset=\"utf-8\">\n<title>ł</title>"},
        {"a HEAD in a comment only", "<!-- <head> --><HTML>\r\n<P>ł", "\r\n",
         "<!-- <head> --><HTML>\r\n<meta charset=\"utf-8\">\r\n<P>ł"},
        {"a doctype only", "<!doctype html>\r\n<p>ł", "\r\n", "<!doctype html>\r\n<meta charset=\"utf-8\">\r\n<p>ł"},
        {"no tag at all", "ł", "\r", "<meta charset=\"utf-8\">\rł"},
        {"an unknown label is not a declaration", "<meta charset=nonsense><p>ł", "\n",
         "<meta charset=\"utf-8\">\n<meta charset=nonsense><p>ł"},
        {"an XML declaration", "<?xml version=\"1.0\" encoding='ISO-8859-2'?>\n<html><head><title>ł</title>", "\n",
         "<?xml version=\"1.0\" encoding='utf-8'?>\n<html><head><title>ł</title>"},
        {"an XML declaration and a meta that agree",
         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<html><head><meta charset=\"iso-8859-1\" />", "\r\n",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html><head><meta charset=\"utf-8\" />"},
        {"an XML declaration naming no encoding", "<?xml version=\"1.0\"?>\n<html><head><title>ł</title>", "\n",
         "<?xml version=\"1.0\"?>\n<html><head>\n<meta charset=\"utf-8\" /><title>ł</title>"},
        {"an XML declaration and no tag", "<?xml version=\"1.0\"?><p>ł", "\n",
         "<?xml version=\"1.0\"?>\n<meta charset=\"utf-8\" /><p>ł"},
        {"an xmlns on the HTML start tag", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>ł", "\n",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\n<meta charset=\"utf-8\" /><title>ł"},
        {"an xmlns elsewhere only", "<html><head><svg xmlns=\"http://www.w3.org/2000/svg\">", "\n",
         "<html><head>\n<meta charset=\"utf-8\"><svg xmlns=\"http://www.w3.org/2000/svg\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString page = QString::fromUtf8(c.page);
        // The edits are computed from the original page, and applied() puts them all into that
        // same page in one step.
        const auto edits = CharsetDeclaration::declareUtf8(page, QString::fromLatin1(c.lineEnd));
        EXPECT_EQ(CharsetDeclaration::applied(page, edits), QString::fromUtf8(c.declared));
    }
}

TEST(CharsetDeclaration, ADeclarationTooLateForABrowserGoesFirst)
{
    // A comment of over 1100 characters pushes the HTML tag past where a browser looks for a
    // declaration. So the whole answer is one edit at offset 0, followed by the line end.
    const QString page = QStringLiteral("<!-- ") + QString(1100, u'x') + QStringLiteral(" --><HTML><P>");
    const auto edits = CharsetDeclaration::declareUtf8(page, u"\n");
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].start, 0);
    EXPECT_EQ(CharsetDeclaration::applied(page, edits), QStringLiteral("<meta charset=\"utf-8\">\n") + page);
}

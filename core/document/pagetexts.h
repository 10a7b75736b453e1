#pragma once

#include <QString>
#include <optional>

// Every piece of HTML that the program writes into a page on its own.
namespace PageTexts {

// The controls that insert a fixed snippet, toolbox and table window alike.
enum class Snippet {
    Link,        // CMDlinkTag
    MailtoLink,  // Cmdmailtotag
    Image,       // CmdImgTag
    Center,      // CmdCenterTag
    Bold,        // CmdBoldTags
    Italic,      // CmdItalTags
    LineBreak,   // Cmdbrtag
    Underline,   // CmdUndtag
    Paragraph,   // CmdParatag
    TableCell,   // cmdtdtag
    TableRow,    // cndtrtag
};

// Carriage return and line feed, the line break of every template.
QString lineBreak();

QString fixedSnippet(Snippet snippet);

// "<Hn></Hn>" for the chosen level; with no level chosen the digits are left out.
QString heading(std::optional<int> level);

QString newPage();
QString tableSkeleton();
QString scriptSkeleton();

}  // namespace PageTexts

#pragma once

class CommandLine;

// ostrakite --check PAGE...: each page read as the window reads it and checked, its findings printed
// one a line as compilers print theirs, "PAGE:LINE:COLUMN: error|warning: TEXT", on standard output.
// A page that cannot be read is named on standard error and the others are still checked. Pages
// of up to 10 MB are checked, far past the 50000 bytes that Open takes.
namespace CheckCommand {

// 0 when no page has an error, 1 when one has, 2 when a page could not be read.
int run(const CommandLine& commandLine);

}  // namespace CheckCommand

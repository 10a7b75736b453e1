#pragma once

#include <memory>

class EditorWindow;
class QString;

// Loads the editor's library from the program's folder and makes the editor with it.
namespace EditorLibrary {

// When the library is missing, cannot be loaded or belongs to another build than the program, says
// why in a message box and on standard error, and ends the program with status 1.
std::unique_ptr<EditorWindow> load(const QString& applicationFolder);

}  // namespace EditorLibrary

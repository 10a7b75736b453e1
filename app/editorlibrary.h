#pragma once

#include <memory>

class EditorWindow;
class QString;

// Loads the editor's library from the program's folder and makes the editor with it.
namespace EditorLibrary {

// Says why on standard error and ends the program with status 1 when the library cannot be loaded.
std::unique_ptr<EditorWindow> load(const QString& applicationFolder);

}  // namespace EditorLibrary

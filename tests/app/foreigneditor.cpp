// An editor's library of another build, which the program must refuse before it makes anything
// with it: it names another build, or, as the libraries before builds were named, none at all.
#include <cstdlib>

#define EXPORTED extern "C" __attribute__((visibility("default")))

#ifdef FOREIGN_EDITOR_IDENTITY
EXPORTED const char* ostrakite_editorIdentity()
{
    return FOREIGN_EDITOR_IDENTITY;
}
#endif

EXPORTED void* ostrakite_makeEditor(const void*)
{
    std::abort();
}

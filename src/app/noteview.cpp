#include "app/noteview.h"

namespace app {

namespace {
NoteView* openView = nullptr;
}

NoteView* OpenNoteView() { return openView; }
void SetOpenNoteView(NoteView* view) { openView = view; }

} // namespace app

#include "app/notezoom.h"

#include "db/folders.h"
#include "platform/richtext/noteoverlay.h"

#include <QPointer>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace app {

namespace {

const QString kZoomSetting = QStringLiteral("Note Zoom Percent");
constexpr int kStep = 10, kLeast = 50, kMost = 300;

QList<QPointer<richtext::NoteOverlay>>& overlays()
{
    static QList<QPointer<richtext::NoteOverlay>> live;
    return live;
}

int percent() { return std::clamp(db::programSettings()->value(kZoomSetting, 100).toInt(), kLeast, kMost); }

} // namespace

double NoteZoom() { return percent() / 100.0; }

void FollowNoteZoom(QTextEdit* editor)
{
    auto* overlay = richtext::NoteOverlay::of(editor->document());
    overlay->setZoom(NoteZoom());
    overlays().removeAll(nullptr);
    overlays().append(overlay);
}

void ZoomNotes(int steps)
{
    const int now = steps == 0 ? 100 : std::clamp(percent() + steps * kStep, kLeast, kMost);
    db::programSettings()->setValue(kZoomSetting, now);
    overlays().removeAll(nullptr);
    for (richtext::NoteOverlay* overlay : std::as_const(overlays()))
        overlay->setZoom(now / 100.0);
}

} // namespace app

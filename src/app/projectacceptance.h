#pragma once

#include <QString>

class QWidget;

namespace app {

// The views that open a project.
enum class ProjectView { Tree, Outline, Datasheet, LinkGenerator };

// Runs the acceptance sequence for a view as it loads: opens and checks the project,
// records it among the recent files, reads or writes its title and sets the view's
// caption. On refusal it shows the program's message and returns false; the view
// then closes itself.
bool AcceptProjectForView(QWidget* view, ProjectView kind);

// The view's caption for a project title.
QString ViewCaption(ProjectView kind, const QString& title);

// The title as the project now holds it (a merge, or Undo, may have changed it), in
// stDBTitle and in the open views' captions.
void ShowProjectTitle();

} // namespace app

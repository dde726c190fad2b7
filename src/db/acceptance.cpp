/*
 * Accepts a project for a view through the shared program state. It opens the database and refuses
 * one without the title table or with missing schema. It then adds missing indexes and reads,
 * writes or substitutes the title. bLoadFailed is cleared first and set on both refusal and engine
 * failure.
 */
#include "db/acceptance.h"

#include "db/opening.h"
#include "db/programstate.h"
#include "db/projecttitle.h"
#include "db/schema.h"

namespace db {

Acceptance AcceptProject(const std::function<void(const QString&)>& updateFileMenu)
{
    ProgramState& s = programState();
    s.bLoadFailed = false;
    Acceptance result;
    try {
        OpenProjectDatabase();
        // A project whose saved queries or tables were dropped is to be repaired.
        if (!CheckDatabase(QStringLiteral("tblThesaro")) || !MissingSchema(s.dbProject).isEmpty()) {
            s.bLoadFailed = true;
            result.outcome = Acceptance::NotAProject;
            return result;
        }
        AddMissingIndexes(s.dbProject);
        if (updateFileMenu)
            updateFileMenu(s.stDBPath);
        // A new project's title is whatever stDBTitle already holds; clearing bNewProject keeps
        // the row from being added twice.
        if (s.bNewProject) {
            AddTitleRow(s.dbProject, s.stDBTitle);
            s.bNewProject = false; // written once: the next view reads it

        } else {
            s.stDBTitle = ReadTitle(s.dbProject);
            if (s.stDBTitle.isEmpty()) {
                s.stDBTitle = s.stDBPath;
                AddTitleRow(s.dbProject, s.stDBTitle);
            }
        }
        result.outcome = Acceptance::Accepted;
    } catch (const jet::JetError& e) {
        s.bLoadFailed = true;
        result.outcome = Acceptance::Failed;
        result.error = e;
    }
    return result;
}

} // namespace db

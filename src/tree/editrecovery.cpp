/*
 * Keeps a running copy of an unfinished Note edit in a hidden JSON file beside the project, and
 * brings it back at the next opening. KeepEditForRecovery attaches a Keeper as a named child of
 * the note editor when an edit starts and deletes it when the edit ends. The Keeper's timer writes
 * the record whenever EditChanged reports a change, and its destructor removes the file.
 * OfferRecoveredEdit reads the record, reopens the edited Note or starts a new one, and fills the
 * edit panel from the record's keys.
 */
#include "tree/editrecovery.h"

#include "app/dialogs.h"
#include "app/editpanel.h"
#include "app/errorreports.h"
#include "app/mdiform1.h"
#include "db/programstate.h"
#include "nodes/filltree.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "tree/frmtree.h"
#include "tree/notedesk.h"
#include "tree/noteediting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QSaveFile>
#include <QTextEdit>
#include <QTimer>

namespace tree {

namespace {

constexpr int kEverySeconds = 3;
// 64 << 20 bytes, which is 64 MiB. A larger file is read only up to this size, and its cut-off
// JSON then parses to an empty object, which is ignored.
constexpr qint64 kLargestRecord = qint64(64) << 20;
// The object name by which KeepEditForRecovery finds an existing Keeper, so one edit never gets
// two.
const char* const kKeeperName = "editRecoveryKeeper";

// Beside the project, hidden, so that it follows the project where the project goes.
QString recordPath(const QString& project)
{
    const QFileInfo info(project);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".recovery");
}

// A path that is a link or no regular file is never written through nor read.
bool plainFileOrNone(const QString& path)
{
    const QFileInfo info(path);
    // A missing file passes, so the first write can create it.
    return !info.isSymLink() && (!info.exists() || info.isFile());
}

app::EditPanel& panel() { return *app::mainWindow().picEditToolBar(); }

// Writes the edit as it stands whenever something changed since the last write.
class Keeper : public QObject {
public:
    // Parented to the editor, so findChild can find it and it dies with the editor. The path is
    // fixed here, so later changes to stDBPath do not redirect the record.
    Keeper(NoteDesk& view, QTextEdit& note)
        : QObject(&note), view_(view), path_(recordPath(db::programState().stDBPath))
    {
        setObjectName(QString::fromLatin1(kKeeperName));
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Keeper::write);
        timer->start(kEverySeconds * 1000);
    }
    ~Keeper() override
    {
        if (plainFileOrNone(path_))
            QFile::remove(path_);
    }

private:
    void write()
    {
        if (!EditChanged(view_) || !plainFileOrNone(path_))
            return;
        const TreeState& st = view_.treeState();
        const app::EditPanel& p = panel();
        // Each key is read back by the same key in OfferRecoveredEdit. The Note text is stored as
        // RTF, so its formatting survives.
        QJsonObject record{
            {QStringLiteral("savedAt"), QDateTime::currentDateTime().toString(Qt::ISODate)},
            {QStringLiteral("newNote"), st.newNote},
            {QStringLiteral("editedSubHeading"), st.oldSubHeading},
            {QStringLiteral("heading"), p.DBComboSlots->currentText()},
            {QStringLiteral("subHeading"), p.txtKeys->text()},
            {QStringLiteral("source"), p.DBComboSource->currentText()},
            {QStringLiteral("pages"), p.txtPageReference->text()},
            {QStringLiteral("type"), p.DBComboNoteTypes->currentText()},
            {QStringLiteral("footnote"), p.chkFootnote->isChecked()},
            {QStringLiteral("note"), QString::fromLatin1(richtext::writeRtf(*view_.notePanel().document()))},
        };
        // QSaveFile replaces the record only on commit, so a crash during a write leaves the
        // previous record whole.
        QSaveFile file(path_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
            file.commit();
        }
    }

    NoteDesk& view_;
    QString path_;
};

} // namespace

void KeepEditForRecovery(NoteDesk& view, bool editing)
{
    QTextEdit& note = view.notePanel();
    auto* keeper = note.findChild<Keeper*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly);
    // A quick start never keeps edits, and an edit that already has a Keeper is left alone.
    if (editing && !keeper && !db::programState().bQuickStart)
        new Keeper(view, note);
    else if (!editing)
        delete keeper; // the edit ended: what it kept goes
}

void OfferRecoveredEdit(frmTree& view)
{
    const QString path = recordPath(db::programState().stDBPath);
    QFile file(path);
    if (!QFileInfo::exists(path) || !plainFileOrNone(path) || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject record = QJsonDocument::fromJson(file.read(kLargestRecord)).object();
    file.close();
    // Under a quick start the record is neither offered nor removed.
    if (record.isEmpty() || db::programState().bQuickStart)
        return;
    const QString edited = record.value(QStringLiteral("editedSubHeading")).toString();
    // The Note it was an edit of, when it is still there; otherwise the text comes back as a new Note.
    if (!record.value(QStringLiteral("newNote")).toBool() && view.selectByKey(nodes::SubHeadingKey(edited)))
        EditNote(view);
    else
        NewNote(view);
    // Both values are read into locals before EditNote or NewNote run, which may change the tree
    // and the panel.
    if (!view.state.editMode)
        return; // the record stays for the next opening
    app::EditPanel& p = panel();
    // Filled only after edit mode is entered, so these values replace whatever EditNote or NewNote
    // put in the panel.
    p.DBComboSlots->setEditText(record.value(QStringLiteral("heading")).toString());
    p.txtKeys->setText(record.value(QStringLiteral("subHeading")).toString());
    p.DBComboSource->setEditText(record.value(QStringLiteral("source")).toString());
    p.txtPageReference->setText(record.value(QStringLiteral("pages")).toString());
    p.DBComboNoteTypes->setEditText(record.value(QStringLiteral("type")).toString());
    p.chkFootnote->setChecked(record.value(QStringLiteral("footnote")).toBool());
    ShowNote(view, record.value(QStringLiteral("note")).toString());
    // Marks the recovered text as unsaved, so it counts as a change that still has to be saved or
    // cancelled.
    view.state.noteChanged = true;
    const QDateTime when = QDateTime::fromString(record.value(QStringLiteral("savedAt")).toString(), Qt::ISODate);
    app::msgBox(QStringLiteral("An unsaved edit of '%1' from %2 was recovered.")
                    .arg(record.value(QStringLiteral("subHeading")).toString(),
                         QLocale().toString(when.time(), QLocale::ShortFormat)),
                app::kAppTitle, QMessageBox::Information);
}

} // namespace tree

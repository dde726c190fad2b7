#include "tree/noteediting.h"

#include "app/commandkeys.h"
#include "app/dialogs.h"
#include "app/editpanel.h"
#include "app/editroutines.h"
#include "app/errorreports.h"
#include "app/history.h"
#include "app/mdiform1.h"
#include "app/notefiles.h"
#include "app/projectacceptance.h"
#include "app/viewcommands.h"
#include "app/wordcountpanel.h"
#include "db/folders.h"
#include "db/notes.h"
#include "db/noteversions.h"
#include "db/opening.h"
#include "db/outline.h"
#include "db/ownorder.h"
#include "db/programstate.h"
#include "nodes/filltree.h"
#include "nodes/nodekinds.h"
#include "nodes/outlinemoves.h"
#include "platform/controls/datacontrol.h"
#include "platform/controls/keyedtree.h"
#include "platform/controls/panelstatusbar.h"
#include "platform/files/outsidefile.h"
#include "platform/jet/jeterror.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"
#include "tree/editrecovery.h"
#include "tree/notedesk.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTextEdit>

namespace tree {

namespace {

using app::mainWindow;
app::EditPanel& panel() { return *mainWindow().picEditToolBar(); }
void enable(const char* name, bool on) { mainWindow().menuItem(QString::fromLatin1(name))->setEnabled(on); }
QAction* button(const char* key) { return mainWindow().toolButton(QString::fromLatin1(key)); }
void setHint(const QString& text) { mainWindow().statusBar1()->setPanelText(4, text); }
QString hint() { return mainWindow().statusBar1()->panelText(4); }

// A text or RTF file inserted into a Note: far more than any Note a writer types.
constexpr qint64 kLargestInsertedFile = qint64(128) << 20;

const char* const kFormatButtons[] = {app::tool::bold, app::tool::italic, app::tool::underline, app::tool::strikethru,
                                      app::tool::left, app::tool::center, app::tool::right};

void setMode(NoteDesk& view, bool edit)
{
    panel().setEnabled(edit);
    view.notePanel().setReadOnly(!edit);
    for (const char* name : {app::menu::mnuText, app::menu::mnuSave, app::menu::mnuCancel})
        enable(name, edit);
    // "Edit" here is Edit Note: the Edit menu's clipboard and formatting commands are
    // what editing a Note needs.
    for (const char* name :
         {app::menu::mnuLinks, app::menu::mnuSearch, app::menu::mnuSaveAs, app::menu::mnuRefreshTree})
        enable(name, !edit);
    // The sample project is only looked at.
    const bool mayChange = !edit && !db::programState().bQuickStart;
    for (const char* name : {app::menu::mnuNew, app::menu::mnuEditNote, app::menu::mnuDelete})
        enable(name, mayChange);
    enable(app::menu::mnuMoveToHeading, mayChange && nodes::IsSubHeadingNode(view.tree().currentItem()));
    mainWindow().showEditControls(edit);
    button(app::tool::text)->setEnabled(edit);
    for (const char* key : {app::tool::saveas, app::tool::search})
        button(key)->setEnabled(!edit);
    for (const char* key : {app::tool::newnote, app::tool::editnote})
        button(key)->setEnabled(mayChange);
    for (const char* key : kFormatButtons)
        button(key)->setVisible(edit);
    button(app::tool::savein)->setEnabled(edit);
    button(app::tool::canceledit)->setEnabled(edit);
    button(app::tool::link)->setVisible(!edit);
    view.treeState().editMode = edit;
    KeepEditForRecovery(view, edit);
    app::UpdateFormatButtons(mainWindow()); // the font list names the Note's font from the start
}

void resetNoteFormat(NoteDesk& view)
{
    view.notePanel().clear();
    view.notePanel().setCurrentCharFormat(QTextCharFormat());
    view.notePanel().setAlignment(Qt::AlignLeft);
}

// The edit panel's fields as the writer sees them.
QStringList panelFields()
{
    const app::EditPanel& p = panel();
    return {p.DBComboSlots->currentText(),     p.txtKeys->text(),
            p.DBComboSource->currentText(),    p.txtPageReference->text(),
            p.DBComboNoteTypes->currentText(), p.chkFootnote->isChecked() ? "-1" : "0"};
}

// What the edit starts from, to tell later whether anything was typed or changed.
void rememberStart(NoteDesk& view)
{
    view.treeState().fieldsAtStart = panelFields();
    view.treeState().noteChanged = false;
}

QVariant orNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

void refreshedTreeMessage()
{
    app::msgBox(QStringLiteral("As this Note is linked to other notes, the data tree will be refreshed. "),
                app::kAppTitle, QMessageBox::Information);
}

// Moves a new node among its siblings to where the tree builder would have put it:
// in order of their text, ignoring letter case.
void sortIntoPlace(QTreeWidgetItem* node)
{
    QTreeWidgetItem* parent = node->parent();
    if (!parent)
        return;
    parent->removeChild(node);
    int at = 0;
    while (at < parent->childCount() && parent->child(at)->text(0).compare(node->text(0), Qt::CaseInsensitive) <= 0)
        ++at;
    parent->insertChild(at, node);
}

// In the writer's own order a new node goes right after the selected one among its
// siblings (or last), and the siblings' places are written; otherwise by its text.
void putInPlace(QTreeWidgetItem* node, const QTreeWidgetItem* selected, bool ownOrder)
{
    QTreeWidgetItem* parent = node->parent();
    if (!ownOrder || !parent) {
        sortIntoPlace(node);
        return;
    }
    while (selected && selected->parent() && selected->parent() != parent)
        selected = selected->parent(); // a Sub-Heading selected: a new Heading goes after its Heading
    parent->removeChild(node);
    const int after =
        selected && selected->parent() == parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(selected)) : -1;
    parent->insertChild(after >= 0 ? after + 1 : parent->childCount(), node);
    nodes::PlaceChildren(parent);
}

// Adds the Heading node (unless it is there) and the Sub-Heading node under it, each
// at its place in the outline's order.
QTreeWidgetItem* addNoteNodes(NoteDesk& view, const QString& heading, const QString& subHeading,
                              const QTreeWidgetItem* selected, bool ownOrder)
{
    controls::KeyedTree* t = &view.tree();
    try {
        putInPlace(
            nodes::AddNode(*t, QStringLiteral("Title"), nodes::NodeKind::Heading, nodes::HeadingKey(heading), heading),
            selected, ownOrder);
    } catch (const controls::TreeError&) {
        // the Heading's node is there already
    }
    try {
        // The Heading's Sub-Headings, read now if they were not yet, bring the new one.
        QTreeWidgetItem* node = t->findNode(nodes::SubHeadingKey(subHeading));
        if (!node)
            node = nodes::AddNode(*t, nodes::HeadingKey(heading), nodes::NodeKind::SubHeading,
                                  nodes::SubHeadingKey(subHeading), subHeading);
        putInPlace(node, selected, ownOrder);
        t->ensureVisible(node);
        return node;
    } catch (const controls::TreeError&) {
        return nullptr;
    }
}

void rebuildAndSelect(NoteDesk& view, const QString& subHeading)
{
    refreshedTreeMessage();
    view.rebuildTree();
    if (view.tree().hasNode(nodes::SubHeadingKey(subHeading))) {
        QTreeWidgetItem* node = view.tree().node(nodes::SubHeadingKey(subHeading));
        view.tree().ensureVisible(node);
        view.tree().setCurrentItem(node);
        view.treeState().currentNode = node;
    }
}

} // namespace

void NavigateMode(NoteDesk& view)
{
    setMode(view, false);
    setHint(QStringLiteral("Double-click in a Note to create a clone of the Note."));
}

void EditAddMode(NoteDesk& view) { setMode(view, true); }

void ShowNote(NoteDesk& view, const QString& stored) { richtext::readStoredNote(stored, view.notePanel().document()); }

void NewNote(NoteDesk& view)
{
    try {
        view.rows().setRecordSource(db::NoNotes());
        view.rows().refresh();
        view.rows().addNew();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e); // no new row to write to: nothing is typed that could be lost
        return;
    }
    EditAddMode(view);
    if (nodes::IsHeadingNode(view.treeState().currentNode))
        panel().DBComboSlots->setEditText(view.treeState().currentNodeText);
    else if (nodes::IsSubHeadingNode(view.treeState().currentNode) && view.treeState().currentNode->parent())
        panel().DBComboSlots->setEditText(view.treeState().currentNode->parent()->text(0));
    panel().txtKeys->clear();
    for (QComboBox* combo : {panel().DBComboSource, panel().DBComboNoteTypes})
        combo->setEditText({});
    panel().txtPageReference->clear();
    panel().chkFootnote->setChecked(false);
    resetNoteFormat(view);
    panel().DBComboSlots->setFocus();
    rememberStart(view);
    view.treeState().newNote = true;
    view.treeState().existingNoteEdit = false;
    view.treeState().savedHint = hint();
}

void EditNote(NoteDesk& view)
{
    if (!view.treeState().subHeadingSelected) {
        app::msgBox(QStringLiteral("Data mode is not avaliable here. Select a Note first."), app::kAppTitle,
                    QMessageBox::Information);
        return;
    }
    try {
        view.rows().edit();
    } catch (const jet::JetError&) {
        // No Note is on show to edit: edit mode would end in a Save that cannot write.
        app::msgBox(QStringLiteral("Data mode is not avaliable here. Select a Note first."), app::kAppTitle,
                    QMessageBox::Information);
        return;
    }
    view.treeState().oldHeading = panel().DBComboSlots->currentText();
    view.treeState().oldSubHeading = panel().txtKeys->text();
    view.notePanel().setFocus();
    view.treeState().savedHint = hint();
    setHint(QStringLiteral("Edit mode.  Cancel or save edits."));
    view.treeState().existingNoteEdit = true;
    EditAddMode(view);
    rememberStart(view);
    view.treeState().newNote = false;
}

bool EditChanged(const NoteDesk& view)
{
    return view.treeState().editMode
           && (view.treeState().noteChanged || panelFields() != view.treeState().fieldsAtStart);
}

void DataOutline_Validate(NoteDesk& view)
{
    controls::DataControl& dc = view.rows();
    dc.setField(QStringLiteral("Date"), QDate::currentDate().toString(Qt::ISODate));
    dc.setField(QStringLiteral("Slot"), panel().DBComboSlots->currentText());
    dc.setField(QStringLiteral("Key"), panel().txtKeys->text());
    dc.setField(QStringLiteral("Note"), QString::fromLatin1(richtext::writeRtf(*view.notePanel().document())));
    if (dc.recordset().hasField(QStringLiteral("TextNote"))) // older projects have no plain-text copy
        dc.setField(QStringLiteral("TextNote"), richtext::plainText(*view.notePanel().document()));
    dc.setField(QStringLiteral("SourceShortName"), orNull(panel().DBComboSource->currentText()));
    dc.setField(QStringLiteral("PageReference"), orNull(panel().txtPageReference->text()));
    dc.setField(QStringLiteral("NoteType"), orNull(panel().DBComboNoteTypes->currentText()));
    dc.setField(QStringLiteral("Footnote"), panel().chkFootnote->isChecked() ? -1 : 0);
}

void SaveNote(NoteDesk& view)
{
    const auto refuse = [](const QString& message, QWidget* focus) {
        app::msgBox(message, app::kAppTitle, QMessageBox::Warning);
        focus->setFocus();
    };
    const QString heading = panel().DBComboSlots->currentText();
    const QString subHeading = panel().txtKeys->text();
    if (heading.isEmpty())
        return refuse(QStringLiteral("You have not entered a Heading."), panel().DBComboSlots);
    if (subHeading.isEmpty())
        return refuse(QStringLiteral("You have not entered a Sub-Heading."), panel().txtKeys);
    if (view.notePanel().toPlainText().isEmpty())
        return refuse(QStringLiteral("You have not entered a Note."), &view.notePanel());

    TreeState& st = view.treeState();
    const bool existing = st.existingNoteEdit && !st.newNote;
    const bool subChanged = existing && subHeading != st.oldSubHeading;
    const bool headingChanged = existing && heading != st.oldHeading;
    bool linksRenamed = false;
    bool written = false;
    controls::DataControl& dc = view.rows();
    // The Note, its Links and its place are one step of the history.
    const app::Change change(QStringLiteral("Save Note '%1'").arg(subHeading));
    try {
        // The Note and the Links that name it change together or not at all.
        jet::Transaction transaction(dc.database());
        if (existing) // the Note as it was stays one of its versions
            db::KeepNoteVersion(dc.database(), dc.field(QStringLiteral("NoteID")).toLongLong(),
                                QDateTime::currentDateTime());
        dc.update();
        written = true;
        if (subChanged) {
            linksRenamed = db::FollowRenamedSubHeading(dc.database(), st.oldSubHeading, subHeading);
        }
        transaction.commit();
    } catch (const jet::JetError& e) {
        // The edit stays open, with everything the writer typed, to be put right; a row
        // that was written and rolled back is pending again.
        if (written) {
            try {
                existing ? dc.edit() : dc.addNew();
            } catch (const jet::JetError&) {
                // the first error is reported below; what was typed stays in the panel
            }
        }
        if (e.number() == jet::ZeroLengthString)
            app::msgBox(QStringLiteral("Data Entry Error. You have not entered a required field: Heading, "
                                       "Sub-Heading, or Note. "),
                        app::kAppTitle, QMessageBox::Information);
        else if (e.number() == jet::DuplicateValue) {
            panel().txtKeys->setFocus();
            app::msgBox(QStringLiteral("Data Entry Error. You have entered a duplicate Sub-Heading. "), app::kAppTitle,
                        QMessageBox::Information);
        } else
            app::StandardErrorReport(e);
        return;
    }
    NavigateMode(view);

    controls::KeyedTree* t = &view.tree();
    QTreeWidgetItem* current = st.currentNode;
    try {
        const bool ownOrder = db::KeepsOwnOrder(dc.database());
        if (!existing) {
            if (QTreeWidgetItem* node = addNoteNodes(view, heading, subHeading, current, ownOrder))
                st.currentNode = node;
        } else if (!subChanged && !headingChanged) {
            if (current)
                t->ensureVisible(current);
        } else if (subChanged && !headingChanged) {
            if (current) {
                t->setKey(current, nodes::SubHeadingKey(subHeading));
                current->setText(0, subHeading);
                t->ensureVisible(current);
            }
            if (linksRenamed || (current && current->childCount() > 0)) {
                rebuildAndSelect(view, subHeading);
            }
        } else if (!subChanged && headingChanged) {
            rebuildAndSelect(view, subHeading); // Link nodes removed with the old node come back
        } else if (linksRenamed || (current && current->childCount() > 0)) {
            rebuildAndSelect(view, subHeading);
        } else {
            // Both changed, no Links: the old Heading stays while it has other Sub-Headings.
            QTreeWidgetItem* oldHeading = current ? current->parent() : nullptr;
            if (current)
                t->removeItem(current);
            st.currentNode = nullptr;
            if (nodes::IsHeadingNode(oldHeading) && oldHeading->childCount() == 0)
                t->removeItem(oldHeading);
            if (QTreeWidgetItem* node = addNoteNodes(view, heading, subHeading, nullptr, ownOrder))
                st.currentNode = node;
        }
    } catch (const controls::TreeError&) {
        // a node already there or already gone: the tree shows the rest
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e); // the Note is saved; its place could not be written
    }
    panel().requeryLists();
    try {
        view.showNotesOf(subHeading);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e); // the Note is saved; it could not be read back
    }
    // The tree shows selected the Sub-Heading whose Note the panel shows.
    if (st.currentNode && t->currentItem() != st.currentNode) {
        const QSignalBlocker quiet(t);
        t->setCurrentItem(st.currentNode);
        st.selectedNode = st.currentNode;
    }
    view.tree().setFocus();
    setHint(st.savedHint);
    st.existingNoteEdit = false;
    st.newNote = false;
    st.currentNodeText = subHeading;
    st.subHeadingSelected = true;
    app::RefreshEssayWords();
}

void CancelEdit(NoteDesk& view)
{
    const bool wasNew = view.treeState().newNote;
    try {
        view.rows().cancelUpdate();
        // A New Note given up: the Note of the node still selected is shown again, so
        // that the panel, the selection and Edit Note agree.
        if (wasNew && view.treeState().subHeadingSelected && view.treeState().currentNode)
            view.showNotesOf(view.treeState().currentNodeText);
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
    }
    if (wasNew && !view.rows().hasCurrentRow()) {
        view.treeState().subHeadingSelected = false;
        view.emptyNotePanel();
    }
    NavigateMode(view);
    setHint(view.treeState().savedHint);
    view.tree().setFocus();
    view.treeState().existingNoteEdit = false;
    view.treeState().newNote = false;
}

void DeleteNote(NoteDesk& view)
{
    if (!view.treeState().subHeadingSelected) {
        app::msgBox(QStringLiteral("Data mode is not avaliable. Select a Note"), app::kAppTitle);
        return;
    }
    QTreeWidgetItem* node = view.tree().currentItem();
    if (!node)
        node = view.treeState().currentNode;
    view.treeState().selectedNode = node;
    bool linked = node && node->childCount() > 0;
    try {
        // Links the tree has not shown yet count too: a Note is never deleted under them.
        linked = linked || db::SubHeadingHasLinks(view.rows().database(), view.treeState().currentNodeText);
    } catch (const jet::JetError&) {
        linked = true; // not known: the writer is asked as for a linked Note
    }
    if (!app::ConfirmNoteDelete(linked))
        return;
    try {
        const app::Change change(QStringLiteral("Delete Note '%1'").arg(view.treeState().currentNodeText));
        const jet::Database& project = view.rows().database();
        const QString subHeading = view.rows().field(QStringLiteral("Key")).toString();
        const QString heading = view.rows().field(QStringLiteral("Slot")).toString();
        jet::Transaction transaction(project);
        view.rows().deleteCurrent();
        db::DropDeletedNote(project, subHeading, heading);
        transaction.commit();
    } catch (const jet::JetError& e) {
        app::StandardErrorReport(e);
        return;
    }
    // Nothing shown may still speak of the Note that is gone.
    panel().clear();
    panel().requeryLists();
    view.emptyNotePanel();
    for (int p = 2; p <= 4; ++p)
        mainWindow().statusBar1()->setPanelText(p, {});
    mainWindow().statusBar2()->setPanelText(2, {});
    mainWindow().statusBar2()->panel(3)->hide();
    if (node) {
        QTreeWidgetItem* heading = node->parent();
        if (nodes::IsHeadingNode(heading) && heading->childCount() <= 1)
            view.tree().removeItem(heading); // a Heading left without Sub-Headings goes too
        else
            view.tree().removeItem(node);
    }
    view.treeState().currentNode = nullptr;
    view.treeState().selectedNode = nullptr;
    view.treeState().subHeadingSelected = false;
}

void AddNoteType()
{
    const std::optional<QString> type =
        app::dialogs().inputBox(QStringLiteral("Enter a new Note Type."), QStringLiteral("New Thesaro ME Note Type"));
    if (!type || type->isEmpty())
        return;
    try {
        db::OpenProjectDatabase();
        db::AddNoteType(db::programState().dbProject, *type);
    } catch (const jet::JetError& e) {
        if (e.number() == jet::NoPermission)
            app::msgBox(QStringLiteral("This feature is available only in databaes crrated in Version 6.2 or later. "),
                        app::kAppTitle, QMessageBox::Information);
        else
            app::StandardErrorReport(e);
        return;
    }
    panel().requeryLists();
    panel().DBComboNoteTypes->setEditText(*type);
}

void SaveNoteAs(NoteDesk& view)
{
    const QString path = app::SaveNoteAs(*view.notePanel().document(), QStringLiteral("Save Note As"),
                                         view.treeState().currentNodeText + QStringLiteral(".rtf"));
    if (!path.isEmpty())
        mainWindow().statusBar1()->setPanelText(1, QStringLiteral("Note saved to %1").arg(path));
}

void OpenTextFile(NoteDesk& view)
{
    if (!view.treeState().editMode)
        return;
    const QString path = app::dialogs().openFileName(QStringLiteral("Open Text File"), db::userFolder(),
                                                     QStringLiteral("Text and Rich Text (*.txt *.rtf);;All Files (*)"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    try {
        bytes = files::ReadRegular(path, kLargestInsertedFile);
    } catch (const files::ReadRefused& e) {
        app::msgBox(QStringLiteral("The file %1 could not be read: %2").arg(path, e.reason()), app::kAppTitle,
                    QMessageBox::Warning);
        return;
    }
    QTextCursor cursor = view.notePanel().textCursor();
    if (richtext::looksLikeRtf(bytes)) {
        richtext::insertRtf(bytes, cursor);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(bytes);
        if (utf8.hasError())
            text = QString::fromLatin1(bytes); // not UTF-8: an older 8-bit text
        cursor.insertText(text);
    }
    view.notePanel().setTextCursor(cursor);
}

void ChangeDatabaseTitle(NoteDesk& view)
{
    const std::optional<QString> title = app::AskAndChangeTitle();
    if (!title)
        return;
    if (view.tree().hasNode(QStringLiteral("Title")))
        view.tree().node(QStringLiteral("Title"))->setText(0, *title);
    view.showCaption(app::ViewCaption(app::ProjectView::Tree, *title));
}

} // namespace tree

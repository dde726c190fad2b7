// The main window's menu tree: captions, access keys, shortcuts and start states.

#include "app/mdiform1.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace app {

namespace {

enum Flag : unsigned {
    Hidden = 1,
    Disabled = 2,
    Ticked = 4,
    Submenu = 8, // the entry opens a menu of the entries that name it as parent
    Separator = 16,
    Tickable = 32, // can carry a tick, none at start
};

struct MenuEntry {
    const char* parent; // nullptr: the menu bar
    const char* name;
    const char* caption;
    const char* shortcut;
    unsigned flags;
};

// In menu order. Unnamed separators are named after the entry above them.
constexpr MenuEntry kMenuTree[] = {
    {nullptr, "mnuFile", "&File", "", Submenu},
    {"mnuFile", "mnuNewDB", "&New Database...", "Ctrl+D", 0},
    {"mnuFile", "mnuOpenDB", "&Open Database...", "Ctrl+O", 0},
    {"mnuFile", "mnuCloseDB", "&Close Database", "", Disabled},
    {"mnuFile", "mnuCloseDSheet", "&Close Datasheet", "", Hidden | Disabled},
    {"mnuFile", "mnuOutline", "Close &Database and Open Outline...", "", Hidden},
    {"mnuFile", "mnuDatasheet", "Close Database and &Open Datasheet...", "", Hidden},
    {"mnuFile", "mnuCloseDSOpenDB", "&Close Datasheet and &Open Database", "", Hidden | Disabled},
    {"mnuFile", "sepCloseDSOpenDB", "", "", Separator},
    {"mnuFile", "mnuPrintForm", "Print Active &Window...", "", 0},
    {"mnuFile", "sepPrintForm", "", "", Separator},
    {"mnuFile", "mnuPrint", "&Print Essay to File", "", Submenu | Hidden},
    {"mnuPrint", "mnuPrintEssayText", "To &Text File...", "", 0},
    {"mnuPrint", "mnuPrintEssayHTML", "To &HTML File...", "", 0},
    {"mnuPrint", "mnuPrintEssayRTF", "To &RTF File...", "", 0},
    {"mnuPrint", "mnuPrintEssayODT", "To &ODT File...", "", 0},
    {"mnuPrint", "mnuPrintEssayMarkdown", "To &Markdown File...", "", 0},
    {"mnuPrint", "mnuPrintEssayDOCX", "To &Word File...", "", 0},
    {"mnuFile", "mnuCompile", "Co&mpile with Citation Style...", "", Hidden},
    {"mnuFile", "mnuMergeProject", "Mer&ge Another Project...", "", Hidden},
    {"mnuFile", "mnuPrinterSetup", "Print &Setup ...", "Ctrl+P", 0},
    {"mnuFile", "sepPrinterSetup", "", "", Separator},
    {"mnuFile", "mnuBiblio", "&Bibliography...", "", Hidden},
    {"mnuFile", "mnuText", "Open &Text File...", "Ctrl+T", Disabled},
    {"mnuFile", "mnuHTML", "Open &HTML File...", "Ctrl+H", 0},
    {"mnuFile", "sepHTML", "", "", Separator},
    {"mnuFile", "mnuExit", "E&xit", "Ctrl+Q", 0},
    {"mnuFile", "sep1a", "", "", Separator | Hidden},
    {"mnuFile", "mnuRecentFile0", "", "", Hidden},
    {"mnuFile", "mnuRecentFile1", "", "", Hidden},
    {"mnuFile", "mnuRecentFile2", "", "", Hidden},
    {"mnuFile", "mnuRecentFile3", "", "", Hidden},

    {nullptr, "mnuEdit", "&Edit", "", Submenu | Hidden},
    {"mnuEdit", "mnuUndo", "&Undo", "Ctrl+Z", Disabled},
    {"mnuEdit", "mnuRedo", "Red&o", "Ctrl+Shift+Z", Disabled},
    {"mnuEdit", "sepRedo", "", "", Separator},
    {"mnuEdit", "mnuECut", "Cu&t", "Ctrl+X", 0},
    {"mnuEdit", "mnuECopy", "&Copy", "Ctrl+C", 0},
    {"mnuEdit", "mnuEPaste", "&Paste", "Ctrl+V", 0},
    {"mnuEdit", "mnuEDelete", "De&lete", "Del", 0},
    {"mnuEdit", "sepEDelete", "", "", Separator},
    {"mnuEdit", "mnuESelectAll", "Select &All", "", 0},
    {"mnuEdit", "mnuETime", "Time/&Date", "", 0},
    {"mnuEdit", "sepETime", "", "", Separator},
    {"mnuEdit", "mnuFind", "&Find...", "", 0},
    {"mnuEdit", "mnuFindNext", "Find &Next", "F3", Disabled},
    {"mnuEdit", "sepFindNext", "", "", Separator},
    {"mnuEdit", "mnuBold", "&Bold", "Ctrl+B", 0},
    {"mnuEdit", "mnuItalic", "&Italic", "Ctrl+J", 0},
    {"mnuEdit", "mnuUnderline", "&Underline", "Ctrl+U", 0},
    {"mnuEdit", "mnuStrikethrough", "&Strikethrough", "", 0},
    {"mnuEdit", "sepStrikethrough", "", "", Separator},
    {"mnuEdit", "mnuLeft", "Align &Left", "", 0},
    {"mnuEdit", "mnuCenter", "Align &Center", "", 0},
    {"mnuEdit", "mnuRight", "Align &Right", "", 0},

    {nullptr, "mnuData", "&Data", "", Submenu | Hidden},
    {"mnuData", "mnuNew", "&New Note", "Ctrl+N", 0},
    {"mnuData", "mnuEditNote", "&Edit Note", "Ctrl+E", Disabled},
    {"mnuData", "mnuCancel", "&Cancel", "Ctrl+K", Disabled},
    {"mnuData", "sepCancel", "", "", Separator},
    {"mnuData", "mnuDelete", "&Delete Note", "Shift+Del", 0},
    {"mnuData", "mnuSave", "&Save Note", "Ctrl+S", Disabled},
    {"mnuData", "sepSave", "", "", Separator},
    {"mnuData", "mnuLinks", "&Links...", "Ctrl+L", 0},
    {"mnuData", "sepLinks", "", "", Separator},
    {"mnuData", "mnuSearch", "&Search...", "", 0},
    {"mnuData", "sepSearch", "", "", Separator},
    {"mnuData", "mnuSaveAs", "Save Note &As...", "", 0},
    {"mnuData", "mnuRefreshTree", "&Refresh DataTree", "Ctrl+R", 0},
    {"mnuData", "mnuMoveUp", "Move &Up", "Alt+Up", 0},
    {"mnuData", "mnuMoveDown", "Move Do&wn", "Alt+Down", 0},
    {"mnuData", "mnuMoveToHeading", "&Move to Heading...", "", Disabled},
    {"mnuData", "sepRefreshTree", "", "", Separator},
    {"mnuData", "mnuOpenURL", "Open &URL", "", Disabled},
    {"mnuData", "sepOpenURL", "", "", Separator},
    {"mnuData", "mnuChangeDBTitle", "Change Database &Title", "", 0},

    {nullptr, "mnuOptions", "&Options", "", Submenu | Hidden},
    {"mnuOptions", "mnuVertical", "&Vertical", "F2", Hidden | Tickable},
    {"mnuOptions", "sep7", "", "", Separator | Hidden},
    {"mnuOptions", "mnuPicture", "&Background Picture", "", Hidden | Tickable},
    {"mnuOptions", "mnuAutoSize", "&Auto Size", "", Hidden | Tickable},
    {"mnuOptions", "mnuControl", "&Control", "", Submenu | Hidden},
    {"mnuControl", "mnuControls0", "&List Boxes", "", Hidden | Disabled | Tickable},
    {"mnuControl", "mnuControls1", "&Text Boxes", "", Hidden | Disabled | Tickable},
    {"mnuControl", "mnuControls2", "&Picture Box", "", Tickable},
    {"mnuOptions", "mnuNPToolbar", "&Toolbar", "", Ticked},

    {nullptr, "mnuUtils", "&Utilities", "", Submenu},
    {"mnuUtils", "mnuBackup", "&Backup Database...", "", 0},
    {"mnuUtils", "mnuCompact", "&Compact Database...", "", 0},
    {"mnuUtils", "mnuRepair", "&Repair Database...", "", 0},
    {"mnuUtils", "sepRepair", "", "", Separator},
    {"mnuUtils", "mnuImport", "&Import Fennick Notes", "", 0},

    {nullptr, "mnuFilter", "&Filter...", "", Hidden},
    {nullptr, "mnuSort", "&Sort...", "", Hidden},

    {nullptr, "mnuWindows", "&Window", "", Submenu | Hidden},
    {"mnuWindows", "mnuCascade", "&Cascade", "F4", 0},
    {"mnuWindows", "mnuTile", "&Tile", "F5", 0},

    {nullptr, "mnuHelp", "&Help", "", Submenu},
    {"mnuHelp", "mnuHelpContents", "&Contents", "F1", 0},
    {"mnuHelp", "mnuWhatsNew", "&What's New", "", Hidden},
    {"mnuHelp", "sepWhatsNew", "", "", Separator},
    {"mnuHelp", "mnuQS", "&Quick Start", "", 0},
    {"mnuHelp", "sepQS", "", "", Separator},
    {"mnuHelp", "mnuAbout", "&About Thesaro", "", 0},
};

} // namespace

void MDIForm1::buildMenus()
{
    for (const MenuEntry& e : kMenuTree) {
        const QString name = QString::fromLatin1(e.name);
        QAction* item = nullptr;
        if (e.flags & Submenu) {
            QMenu* m = new QMenu(QString::fromUtf8(e.caption), this);
            m->setObjectName(name);
            if (e.parent)
                menus_.value(QString::fromLatin1(e.parent))->addMenu(m);
            else
                menuBar()->addMenu(m);
            menus_.insert(name, m);
            item = m->menuAction();
        } else if (e.flags & Separator) {
            item = menus_.value(QString::fromLatin1(e.parent))->addSeparator();
        } else {
            item = new QAction(QString::fromUtf8(e.caption), this);
            if (e.parent)
                menus_.value(QString::fromLatin1(e.parent))->addAction(item);
            else
                menuBar()->addAction(item);
        }
        item->setObjectName(name);
        if (*e.shortcut)
            item->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        item->setCheckable(e.flags & (Ticked | Tickable));
        item->setChecked(e.flags & Ticked);
        item->setVisible(!(e.flags & Hidden));
        item->setEnabled(!(e.flags & Disabled));
        items_.insert(name, item);
    }
}

} // namespace app

// The main window's menu tree: captions, access keys, shortcuts and start states.

#include "app/commandkeys.h"
#include "app/mdiform1.h"
#include "platform/controls/menuitemname.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace app {

namespace {

// Flags combine with |. buildMenus tests Submenu before Separator, so an entry carrying both would
// become a menu. The other bits set the start state: Hidden | Disabled (3) gives an item that is
// neither visible nor enabled.
enum Flag : unsigned {
    Hidden = 1,
    Disabled = 2,
    Ticked = 4,
    Submenu = 8, // the entry opens a menu of the entries that name it as parent
    Separator = 16,
    Tickable = 32, // can carry a tick, none at start
};

// One row of the menu table. Every field is a string literal, a menu:: name or a Flag value, so
// the whole table is constexpr and is read once, in order, by buildMenus.
struct MenuEntry {
    const char* parent; // nullptr: the menu bar
    // The key under which buildMenus stores the item in items_, and a submenu also in menus_.
    // Every later lookup by name, such as menuItem, menu or wire, goes through it.
    const char* name;
    // Read as UTF-8, with & marking the access key. The recent-file slots start with an empty
    // caption and get their text later from applyRecentCaptions.
    const char* caption;
    // A QKeySequence string in portable form, such as "Ctrl+Shift+Z". An empty literal leaves the
    // item with no shortcut.
    const char* shortcut;
    // A combination of Flag bits; 0 gives a visible, enabled, untickable item.
    unsigned flags;
};

// In menu order. Unnamed separators are named after the entry above them.
constexpr MenuEntry kMenuTree[] = {
    {nullptr, menu::mnuFile, "&File", "", Submenu},
    {menu::mnuFile, menu::mnuNewDB, "&New Database...", "Ctrl+D", 0},
    {menu::mnuFile, menu::mnuOpenDB, "&Open Database...", "Ctrl+O", 0},
    {menu::mnuFile, menu::mnuCloseDB, "&Close Database", "", Disabled},
    {menu::mnuFile, menu::mnuCloseDSheet, "&Close Datasheet", "", Hidden | Disabled},
    {menu::mnuFile, menu::mnuOutline, "Close &Database and Open Outline...", "", Hidden},
    {menu::mnuFile, menu::mnuDatasheet, "Close Database and &Open Datasheet...", "", Hidden},
    {menu::mnuFile, menu::mnuCloseDSOpenDB, "&Close Datasheet and &Open Database", "", Hidden | Disabled},
    {menu::mnuFile, "sepCloseDSOpenDB", "", "", Separator},
    {menu::mnuFile, menu::mnuPrintForm, "Print Active &Window...", "", 0},
    {menu::mnuFile, "sepPrintForm", "", "", Separator},
    {menu::mnuFile, menu::mnuPrint, "&Print Essay to File", "", Submenu | Hidden},
    {menu::mnuPrint, menu::mnuPrintEssayText, "To &Text File...", "", 0},
    {menu::mnuPrint, menu::mnuPrintEssayHTML, "To &HTML File...", "", 0},
    {menu::mnuPrint, menu::mnuPrintEssayRTF, "To &RTF File...", "", 0},
    {menu::mnuPrint, menu::mnuPrintEssayODT, "To &ODT File...", "", 0},
    {menu::mnuPrint, menu::mnuPrintEssayMarkdown, "To &Markdown File...", "", 0},
    {menu::mnuPrint, menu::mnuPrintEssayDOCX, "To &Word File...", "", 0},
    {menu::mnuPrint, menu::mnuPrintEssayPDF, "To &PDF File...", "", 0},
    {menu::mnuFile, menu::mnuDraftSettings, "Dra&ft Settings...", "", Hidden},
    {menu::mnuFile, menu::mnuCompile, "Co&mpile with Citation Style...", "", Hidden},
    {menu::mnuFile, menu::mnuMergeProject, "Mer&ge Another Project...", "", Hidden},
    {menu::mnuFile, menu::mnuRestoreBackup, "&Restore from Backup...", "", 0},
    {menu::mnuFile, menu::mnuPrinterSetup, "Print &Setup ...", "Ctrl+P", 0},
    {menu::mnuFile, "sepPrinterSetup", "", "", Separator},
    {menu::mnuFile, menu::mnuBiblio, "&Bibliography...", "", Hidden},
    {menu::mnuFile, menu::mnuText, "Open &Text File...", "Ctrl+T", Disabled},
    {menu::mnuFile, menu::mnuHTML, "Open &HTML File...", "Ctrl+H", 0},
    {menu::mnuFile, "sepHTML", "", "", Separator},
    {menu::mnuFile, menu::mnuExit, "E&xit", "Ctrl+Q", 0},
    {menu::mnuFile, "sep1a", "", "", Separator | Hidden},
    {menu::mnuFile, menu::mnuRecentFile0, "", "", Hidden},
    {menu::mnuFile, menu::mnuRecentFile1, "", "", Hidden},
    {menu::mnuFile, menu::mnuRecentFile2, "", "", Hidden},
    {menu::mnuFile, menu::mnuRecentFile3, "", "", Hidden},

    {nullptr, menu::mnuEdit, "&Edit", "", Submenu | Hidden},
    {menu::mnuEdit, menu::mnuUndo, "Und&o", "Ctrl+Z", Disabled},
    {menu::mnuEdit, menu::mnuRedo, "Redo", "Ctrl+Shift+Z", Disabled},
    {menu::mnuEdit, "sepRedo", "", "", Separator},
    {menu::mnuEdit, menu::mnuECut, "Cu&t", "Ctrl+X", 0},
    {menu::mnuEdit, menu::mnuECopy, "&Copy", "Ctrl+C", 0},
    {menu::mnuEdit, menu::mnuEPaste, "&Paste", "Ctrl+V", 0},
    {menu::mnuEdit, menu::mnuEDelete, "De&lete", "Del", 0},
    {menu::mnuEdit, "sepEDelete", "", "", Separator},
    {menu::mnuEdit, menu::mnuESelectAll, "Select &All", "", 0},
    {menu::mnuEdit, menu::mnuETime, "Time/&Date", "", 0},
    {menu::mnuEdit, "sepETime", "", "", Separator},
    {menu::mnuEdit, menu::mnuFind, "&Find...", "", 0},
    {menu::mnuEdit, menu::mnuFindNext, "Find &Next", "F3", Disabled},
    {menu::mnuEdit, menu::mnuReplace, "R&eplace...", "Ctrl+Shift+H", 0},
    {menu::mnuEdit, menu::mnuSpelling, "Chec&k Spelling", "", Tickable},
    {menu::mnuEdit, menu::mnuSpellingLanguage, "Spelling Lan&guage...", "", 0},
    // Every letter of its caption has an item of the menu: it is reached by its keys.
    {menu::mnuEdit, menu::mnuInsertCitation, "Insert Citation...", "Ctrl+Shift+C", 0},
    {menu::mnuEdit, "sepFindNext", "", "", Separator},
    {menu::mnuEdit, menu::mnuBold, "&Bold", "Ctrl+B", 0},
    {menu::mnuEdit, menu::mnuItalic, "&Italic", "Ctrl+J", 0},
    {menu::mnuEdit, menu::mnuUnderline, "&Underline", "Ctrl+U", 0},
    {menu::mnuEdit, menu::mnuStrikethrough, "&Strikethrough", "", 0},
    {menu::mnuEdit, "sepStrikethrough", "", "", Separator},
    {menu::mnuEdit, menu::mnuLeft, "Align &Left", "", 0},
    {menu::mnuEdit, menu::mnuCenter, "Align &Center", "", 0},
    {menu::mnuEdit, menu::mnuRight, "Align &Right", "", 0},

    {nullptr, menu::mnuData, "&Data", "", Submenu | Hidden},
    {menu::mnuData, menu::mnuNew, "&New Note", "Ctrl+N", 0},
    {menu::mnuData, menu::mnuEditNote, "&Edit Note", "Ctrl+E", Disabled},
    {menu::mnuData, menu::mnuCancel, "&Cancel", "Ctrl+K", Disabled},
    {menu::mnuData, "sepCancel", "", "", Separator},
    {menu::mnuData, menu::mnuDelete, "&Delete Note", "Shift+Del", 0},
    {menu::mnuData, menu::mnuSave, "&Save Note", "Ctrl+S", Disabled},
    {menu::mnuData, "sepSave", "", "", Separator},
    {menu::mnuData, menu::mnuLinks, "&Links...", "Ctrl+L", 0},
    {menu::mnuData, menu::mnuLinkGenerator, "Link &Generator...", "", 0},
    {menu::mnuData, "sepLinks", "", "", Separator},
    {menu::mnuData, menu::mnuSearch, "&Search...", "", 0},
    {menu::mnuData, menu::mnuWordCount, "&Word Count...", "", 0},
    {menu::mnuData, "sepSearch", "", "", Separator},
    {menu::mnuData, menu::mnuSaveAs, "Save Note &As...", "", 0},
    {menu::mnuData, menu::mnuNoteHistory, "Note &History...", "", 0},
    {menu::mnuData, menu::mnuRefreshTree, "&Refresh DataTree", "Ctrl+R", 0},
    {menu::mnuData, menu::mnuMoveUp, "Move U&p", "Alt+Up", 0},
    {menu::mnuData, menu::mnuMoveDown, "Mo&ve Down", "Alt+Down", 0},
    {menu::mnuData, menu::mnuMoveToHeading, "&Move to Heading...", "", Disabled},
    {menu::mnuData, "sepRefreshTree", "", "", Separator},
    {menu::mnuData, menu::mnuOpenURL, "Open &URL", "", Disabled},
    {menu::mnuData, "sepOpenURL", "", "", Separator},
    {menu::mnuData, menu::mnuChangeDBTitle, "Change Database &Title", "", 0},

    {nullptr, menu::mnuOptions, "&Options", "", Submenu | Hidden},
    {menu::mnuOptions, menu::mnuVertical, "&Vertical", "F2", Hidden | Tickable},
    {menu::mnuOptions, "sep7", "", "", Separator | Hidden},
    {menu::mnuOptions, menu::mnuPicture, "&Background Picture", "", Hidden | Tickable},
    {menu::mnuOptions, menu::mnuAutoSize, "&Auto Size", "", Hidden | Tickable},
    {menu::mnuOptions, menu::mnuControl, "&Control", "", Submenu | Hidden},
    {menu::mnuControl, menu::mnuControls0, "&List Boxes", "", Hidden | Disabled | Tickable},
    {menu::mnuControl, menu::mnuControls1, "&Text Boxes", "", Hidden | Disabled | Tickable},
    {menu::mnuControl, menu::mnuControls2, "&Picture Box", "", Tickable},
    {menu::mnuOptions, menu::mnuNPToolbar, "&Toolbar", "", Ticked},
    {menu::mnuOptions, "sepNPToolbar", "", "", Separator},
    {menu::mnuOptions, menu::mnuZoomIn, "Zoom &In", "Ctrl++", 0},
    {menu::mnuOptions, menu::mnuZoomOut, "Zoom &Out", "Ctrl+-", 0},
    {menu::mnuOptions, menu::mnuZoomNormal, "&Normal Size", "Ctrl+0", 0},
    {menu::mnuOptions, "sepZoomNormal", "", "", Separator},
    {menu::mnuOptions, menu::mnuOpenWritten, "Open &Files When Written", "", Tickable},
    {menu::mnuOptions, menu::mnuBackupOptions, "&Backups and Versions...", "", 0},

    {nullptr, menu::mnuUtils, "&Utilities", "", Submenu},
    {menu::mnuUtils, menu::mnuBackup, "&Backup Database...", "", 0},
    {menu::mnuUtils, menu::mnuCompact, "&Compact Database...", "", 0},
    {menu::mnuUtils, menu::mnuRepair, "&Repair Database...", "", 0},
    {menu::mnuUtils, "sepRepair", "", "", Separator},
    {menu::mnuUtils, menu::mnuImport, "&Import Fennick Notes", "", 0},
    {menu::mnuUtils, "sepImport", "", "", Separator},
    {menu::mnuUtils, menu::mnuUtilsRestore, "Res&tore from Backup...", "", 0},

    {nullptr, menu::mnuFilter, "&Filter...", "", Hidden},
    {nullptr, menu::mnuSort, "&Sort...", "", Hidden},

    {nullptr, menu::mnuWindows, "&Window", "", Submenu | Hidden},
    {menu::mnuWindows, menu::mnuCascade, "&Cascade", "F4", 0},
    {menu::mnuWindows, menu::mnuTile, "&Tile", "F5", 0},

    {nullptr, menu::mnuHelp, "&Help", "", Submenu},
    {menu::mnuHelp, menu::mnuHelpContents, "&Contents", "F1", 0},
    {menu::mnuHelp, menu::mnuWhatsNew, "&What's New", "", Hidden},
    {menu::mnuHelp, "sepWhatsNew", "", "", Separator},
    {menu::mnuHelp, menu::mnuQS, "&Quick Start", "", 0},
    {menu::mnuHelp, "sepQS", "", "", Separator},
    {menu::mnuHelp, menu::mnuAbout, "&About Thesaro", "", 0},
};

} // namespace

// Walks kMenuTree once, top to bottom, creating a submenu, separator or action for each row and
// registering it by name. The constructor calls this before wireCommands and before taking the
// ownMenus_ snapshot, because both look the items up by name.
void MDIForm1::buildMenus()
{
    for (const MenuEntry& e : kMenuTree) {
        // Names are plain ASCII identifiers, so the Latin-1 conversion keeps them exact for the
        // map keys.
        const QString name = QString::fromLatin1(e.name);
        QAction* item = nullptr;
        if (e.flags & Submenu) {
            // The menu is parented to the main window, so it lives as long as the window does,
            // whichever bar or menu shows it.
            QMenu* m = new QMenu(QString::fromUtf8(e.caption), this);
            m->setObjectName(name);
            // The parent name must already be in menus_, so a parent row has to come earlier in
            // the table than its children.
            if (e.parent)
                menus_.value(QString::fromLatin1(e.parent))->addMenu(m);
            else
                menuBar()->addMenu(m);
            menus_.insert(name, m);
            // A submenu's entry in its parent is its menuAction, so the shortcut, tick, visibility
            // and enabling below apply to the menu's title.
            item = m->menuAction();
        } else if (e.flags & Separator) {
            // The menu creates the separator action itself. Giving it a name below lets code such
            // as applyRecentCaptions show or hide sep1a by name.
            item = menus_.value(QString::fromLatin1(e.parent))->addSeparator();
        } else {
            item = new QAction(QString::fromUtf8(e.caption), this);
            // A caption with more than one &, such as "&Close Datasheet and &Open Database", gets
            // NameMenuItemWithoutMarks; "&Open Database..." has a single & and does not.
            if (QString::fromUtf8(e.caption).count(QLatin1Char('&')) > 1)
                controls::NameMenuItemWithoutMarks(item);
            // Rows with no parent, such as Filter and Sort, become commands sitting directly on
            // the menu bar rather than menus.
            if (e.parent)
                menus_.value(QString::fromLatin1(e.parent))->addAction(item);
            else
                menuBar()->addAction(item);
        }
        // Done after the three branches so that submenu titles, separators and actions all carry
        // their table name.
        item->setObjectName(name);
        if (*e.shortcut)
            item->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
        // Ticked alone makes an item checkable, so mnuNPToolbar starts ticked without also listing
        // Tickable. Tickable alone gives a checkable item that starts unticked.
        item->setCheckable(e.flags & (Ticked | Tickable));
        item->setChecked(e.flags & Ticked);
        // Hidden and Disabled are negated here, which is why a row with flags 0 comes out visible
        // and enabled.
        item->setVisible(!(e.flags & Hidden));
        item->setEnabled(!(e.flags & Disabled));
        // Every row lands in items_, separators and submenu titles included. wireCommands later
        // tells these apart by inspecting each item.
        items_.insert(name, item);
    }
}

} // namespace app

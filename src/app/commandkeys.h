#pragma once

// The names by which code reaches the frame's menu items and toolbar buttons, each the
// item's objectName. The menu tree and the toolbar are built from them, so a name that
// is mistyped where it is used does not compile; tst_mainwindow checks that every one
// resolves to an item of the frame.

// clang-format off
#define THESARO_MENU_ITEMS(X) \
    X(mnuFile) X(mnuNewDB) X(mnuOpenDB) X(mnuCloseDB) X(mnuCloseDSheet) X(mnuOutline) X(mnuDatasheet) \
    X(mnuCloseDSOpenDB) X(mnuPrintForm) X(mnuPrint) X(mnuPrintEssayText) X(mnuPrintEssayHTML) \
    X(mnuPrintEssayRTF) X(mnuPrintEssayODT) X(mnuPrintEssayMarkdown) X(mnuPrintEssayDOCX) X(mnuPrintEssayPDF) X(mnuDraftSettings) X(mnuCompile) \
    X(mnuMergeProject) X(mnuRestoreBackup) X(mnuPrinterSetup) X(mnuBiblio) X(mnuText) X(mnuHTML) X(mnuExit) X(mnuRecentFile0) \
    X(mnuRecentFile1) X(mnuRecentFile2) X(mnuRecentFile3) X(mnuEdit) X(mnuUndo) X(mnuRedo) X(mnuECut) \
    X(mnuECopy) X(mnuEPaste) X(mnuEDelete) X(mnuESelectAll) X(mnuETime) X(mnuFind) X(mnuFindNext) X(mnuReplace) X(mnuSpelling) X(mnuSpellingLanguage) X(mnuInsertCitation) X(mnuBold) \
    X(mnuItalic) X(mnuUnderline) X(mnuStrikethrough) X(mnuLeft) X(mnuCenter) X(mnuRight) X(mnuData) X(mnuNew) \
    X(mnuEditNote) X(mnuCancel) X(mnuDelete) X(mnuSave) X(mnuLinks) X(mnuLinkGenerator) X(mnuSearch) X(mnuWordCount) X(mnuSaveAs) X(mnuNoteHistory) X(mnuRefreshTree) \
    X(mnuMoveUp) X(mnuMoveDown) X(mnuMoveToHeading) X(mnuOpenURL) X(mnuChangeDBTitle) X(mnuOptions) \
    X(mnuVertical) X(mnuPicture) X(mnuAutoSize) X(mnuControl) X(mnuControls0) X(mnuControls1) X(mnuControls2) \
    X(mnuNPToolbar) X(mnuZoomIn) X(mnuZoomOut) X(mnuZoomNormal) X(mnuOpenWritten) X(mnuBackupOptions) X(mnuUtils) X(mnuBackup) X(mnuCompact) X(mnuRepair) X(mnuImport) X(mnuUtilsRestore) X(mnuFilter) X(mnuSort) \
    X(mnuWindows) X(mnuCascade) X(mnuTile) X(mnuHelp) X(mnuHelpContents) X(mnuWhatsNew) X(mnuQS) X(mnuAbout)

#define THESARO_TOOL_BUTTONS(X) \
    X(newdb) X(opendb) X(text) X(html) X(newnote) X(editnote) X(saveas) X(search) X(bold) X(italic) \
    X(underline) X(strikethru) X(left) X(center) X(right) X(savein) X(canceledit) X(link) X(vertical) \
    X(datasheetFilter) X(datasheetSort)
// clang-format on

#define THESARO_KEY(name) inline constexpr char name[] = #name;
#define THESARO_LISTED(name) name,

namespace app {

namespace menu {
THESARO_MENU_ITEMS(THESARO_KEY)
inline constexpr const char* kAll[] = {THESARO_MENU_ITEMS(THESARO_LISTED)};
} // namespace menu

namespace tool {
THESARO_TOOL_BUTTONS(THESARO_KEY)
inline constexpr const char* kAll[] = {THESARO_TOOL_BUTTONS(THESARO_LISTED)};
} // namespace tool

} // namespace app

#undef THESARO_KEY
#undef THESARO_LISTED

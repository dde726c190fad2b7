#pragma once

#include <QString>

// A file the program has written for the writer: where it went, and opening it.
namespace app {

// Options › Open Files When Written: whether a written file opens in its program (on
// at first).
bool OpenWrittenFiles();
void SetOpenWrittenFiles(bool open);

// Says on the status bar where the file went, its name first ("Written to essay.docx in
// /home/ann/Documents"), `detail` after, and opens it in its program when the option says
// so; when no program can open it, the status bar says that instead of nothing.
void ShowWrittenFile(const QString& path, const QString& verb = QStringLiteral("Written to"),
                     const QString& detail = {});

} // namespace app

#pragma once

#include "export/compile.h"
#include "platform/controls/closingdialog.h"

#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace app {

// The citation style and the reference document of File › Compile with Citation Style:
// the installed styles by title, narrowed by what is typed above them, or a .csl file;
// and the project's Headings, each checked to be compiled.
class frmCompile : public controls::ClosingDialog {
    Q_OBJECT
public:
    explicit frmCompile(QWidget* parent = nullptr, const QStringList& headings = {});

    QLineEdit* txtFindStyle;
    QListWidget* lstStyles;
    QLabel* lblStyle;
    QPushButton* cmdStyleFile;
    QLineEdit* txtReferenceDoc;
    QPushButton* cmdReferenceDoc;
    QListWidget* lstHeadings;
    QPushButton* cmdCompile;
    QPushButton* cmdCancel;

    // The style chosen, the reference document and the Headings (none when all are
    // checked), once Compile was pressed.
    exporter::CompileOptions options() const;

    void cmdStyleFile_Click();
    void cmdReferenceDoc_Click();
    // Keeps the style and the document for the next time, and closes to compile.
    void cmdCompile_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStyles(const QString& text);
    bool chooseStyle(const QString& path);
    const exporter::CslStyle* chosen() const;

    QList<exporter::CslStyle> styles_; // the writer's own file first, then the installed ones
};

// File › Compile with Citation Style: asks for the style, then where to write, compiles
// the open project's essay with pandoc, then opens the file with its program.
void CompileEssay();

} // namespace app

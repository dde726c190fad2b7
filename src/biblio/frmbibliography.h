#pragma once

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace controls {
class DataControl;
}

namespace biblio {

// The Bibliography window: the project's sources, one at a time, added, changed and
// deleted, and written out as a text file.
class frmBibliography : public QWidget {
    Q_OBJECT
public:
    explicit frmBibliography(QWidget* parent = nullptr);
    ~frmBibliography() override;

    static frmBibliography* instance();
    // Shows the one Bibliography window of the open project, made on first use.
    static void showBibliography();

    controls::DataControl* DataBiblio;
    QLineEdit *txtSourceShortName, *txtAuthor, *txtEditor, *txtCompiler, *txtTranslator, *txtArticleTitle,
        *txtSourceTitle, *txtVolumes, *txtPlacePublished, *txtPublisher, *txtYearPublished, *txtISBN;
    QComboBox* DBComboSourceType;
    QPushButton *cmdAdd, *cmdSave, *cmdCancel, *cmdDelete, *cmdBiblioFile, *cmdImportSources, *cmdExportSources;
    QAction *mnuFollowReferenceFile, *mnuStopFollowing;
    QLabel* lblReferenceFile;
    QLineEdit* txtFindSource; // goes to the first source whose short name, author or title holds it
    QLabel* lblPosition;      // "Source 12 of 108"

    // Goes to the first source whose short name, author or title holds the text (letter
    // case aside); false, staying where it was, when none does.
    bool findSource(const QString& text);

    void ButtonEditAddMode();
    void ButtonNavigateMode();
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdDelete_Click();
    void cmdBiblioFile_Click();
    // Sources from and to reference managers' files (BibTeX, RIS).
    void cmdImportSources_Click();
    void cmdExportSources_Click();
    // Bibliography › Follow a Reference File: the sources kept in step with a reference
    // manager's file from now on.
    void mnuFollowReferenceFile_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Says so and puts the focus there when the Short Name is empty.
    bool hasShortName();
    void showReferenceFile();
    void showPosition();
};

} // namespace biblio

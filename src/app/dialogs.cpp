#include "app/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace app {

namespace {

QWidget* owner() { return QApplication::activeWindow(); }

class RealDialogs : public Dialogs {
public:
    QMessageBox::StandardButton messageBox(const MessageBoxRequest& box) override
    {
        QMessageBox mb(box.icon, box.title, box.text, box.buttons, owner());
        return static_cast<QMessageBox::StandardButton>(mb.exec());
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        QInputDialog box(owner());
        box.setWindowTitle(title);
        box.setLabelText(prompt);
        box.setTextValue(defaultText);
        // Wide enough for its title and a name of some length.
        const QFontMetrics metrics(box.font());
        if (auto* field = box.findChild<QLineEdit*>())
            field->setMinimumWidth(std::max(metrics.horizontalAdvance(title) + 120, metrics.averageCharWidth() * 44));
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    }

    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(owner(), caption, folder, filter);
    }

    QString saveFileName(const QString& caption, const QString& path, const QString& filter,
                         QString* selectedFilter) override
    {
        return QFileDialog::getSaveFileName(owner(), caption, path, filter, selectedFilter);
    }

    bool printerSetup(QPrinter& printer, const QString& caption) override
    {
        QPrintDialog dialog(&printer, owner());
        dialog.setWindowTitle(caption);
        return dialog.exec() == QDialog::Accepted;
    }

    int execModal(QDialog& dialog) override { return dialog.exec(); }
};

Dialogs* installed = nullptr;

} // namespace

Dialogs& dialogs()
{
    static RealDialogs real;
    return installed ? *installed : real;
}

void setDialogs(Dialogs* replacement) { installed = replacement; }

QMessageBox::StandardButton msgBox(const QString& text, const QString& title, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons)
{
    return dialogs().messageBox({text, title, icon, buttons});
}

} // namespace app

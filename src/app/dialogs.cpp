#include "app/dialogs.h"

#include "app/mdiform1.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

namespace app {

namespace {

// The window a box belongs to: the frame, which lives as long as the program. The active
// window may be the splash, or another that closes by itself while the box is open and
// would take the box with it.
QWidget* owner() { return MDIForm1::instance(); }

// Shows an input box wide enough for its title and a name of some length, its prompt
// wrapped and the whole box on the screen, however long the prompt.
int ask(QInputDialog& box, const QString& prompt, const QString& title)
{
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    const QFontMetrics metrics(box.font());
    const int field = std::max(metrics.horizontalAdvance(title) + 120, metrics.averageCharWidth() * 44);
    const QRect screen = (owner() ? owner()->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const int widest = std::min(std::max(field, metrics.averageCharWidth() * 70), screen.width() * 9 / 10);
    if (auto* label = box.findChild<QLabel*>()) {
        label->setWordWrap(true);
        label->setMaximumWidth(widest);
    }
    // The box takes its size from its layout: the limits go on what it holds.
    for (QWidget* input : box.findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(input) || qobject_cast<QComboBox*>(input))
            input->setMinimumWidth(std::min(field, widest));
    }
    return box.exec();
}

class RealDialogs : public Dialogs {
public:
    QMessageBox::StandardButton messageBox(const MessageBoxRequest& box) override
    {
        QMessageBox mb(box.icon, box.title, box.text, box.buttons, owner());
        if (box.defaultButton != QMessageBox::NoButton)
            mb.setDefaultButton(box.defaultButton);
        return static_cast<QMessageBox::StandardButton>(mb.exec());
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        QInputDialog box(owner());
        box.setTextValue(defaultText);
        if (ask(box, prompt, title) != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    }

    std::optional<QString> chooseItem(const QString& prompt, const QString& title, const QStringList& items) override
    {
        QInputDialog box(owner());
        box.setComboBoxItems(items);
        box.setComboBoxEditable(false);
        if (ask(box, prompt, title) != QDialog::Accepted)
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

class DialogFitter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow()) {
            const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
            const QSize room = screen->availableGeometry().size() - QSize(16, 48); // its frame and title bar
            if (dialog->width() > room.width() || dialog->height() > room.height())
                dialog->resize(dialog->size().boundedTo(room));
        }
        return false;
    }
};

} // namespace

Dialogs& dialogs()
{
    static RealDialogs real;
    return installed ? *installed : real;
}

void setDialogs(Dialogs* replacement) { installed = replacement; }

void KeepDialogsOnScreen()
{
    static DialogFitter* fitter = nullptr;
    if (!fitter) {
        fitter = new DialogFitter;
        fitter->setParent(qApp);
        qApp->installEventFilter(fitter);
    }
}

QMessageBox::StandardButton msgBox(const QString& text, const QString& title, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons)
{
    return dialogs().messageBox({text, title, icon, buttons});
}

} // namespace app

#include "app/frmhtmlbrowser.h"

#include "app/dialogs.h"
#include "db/folders.h"
#include "platform/shell/desktop.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace app {

frmHTMLBrowser::frmHTMLBrowser(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmHTMLBrowser"));
    setWindowTitle(QStringLiteral("Thesaro ME Browser"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbBrowser"));
    txtAddress_ = new QLineEdit(this);
    txtAddress_->setObjectName(QStringLiteral("txtAddress"));
    txtAddress_->setPlaceholderText(QStringLiteral("Address or file"));
    brwWebBrowser_ = new QTextBrowser(this);
    brwWebBrowser_->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser_->setOpenLinks(false);

    auto addCommand = [&](const char* name, const QString& text, const char* icon, auto slot) {
        QAction* a = bar->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* back =
        addCommand("cmdBack", QStringLiteral("Back"), "go-previous", [this] { brwWebBrowser_->backward(); });
    QAction* forward =
        addCommand("cmdForward", QStringLiteral("Forward"), "go-next", [this] { brwWebBrowser_->forward(); });
    addCommand("cmdRefresh", QStringLiteral("Refresh"), "view-refresh", [this] { brwWebBrowser_->reload(); });
    addCommand("cmdStop", QStringLiteral("Stop"), "process-stop", [this] { txtAddress_->setText(currentAddress()); });
    addCommand("cmdOpenFile", QStringLiteral("Open File..."), "document-open", [this] { openLocalFile(); });
    addCommand("cmdNewWindow", QStringLiteral("New Window"), "window-new",
               [this] { Q_EMIT newWindowRequested(currentAddress()); });
    bar->addWidget(txtAddress_);
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(brwWebBrowser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(brwWebBrowser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(brwWebBrowser_, &QTextBrowser::anchorClicked, this, &frmHTMLBrowser::showUrl);
    connect(brwWebBrowser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        txtAddress_->setText(url.toDisplayString());
        const QString title = brwWebBrowser_->documentTitle();
        setWindowTitle(title.isEmpty() ? url.fileName() : title);
    });
    connect(txtAddress_, &QLineEdit::returnPressed, this, [this] { navigate(txtAddress_->text()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(brwWebBrowser_);
    resize(720, 520);
}

void frmHTMLBrowser::navigate(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return;
    QUrl url(trimmed);
    if (url.scheme().isEmpty() || QFileInfo(trimmed).isAbsolute())
        url = QUrl::fromLocalFile(trimmed);
    showUrl(url);
}

QString frmHTMLBrowser::currentAddress() const { return brwWebBrowser_->source().toDisplayString(); }

void frmHTMLBrowser::showUrl(const QUrl& url)
{
    if (url.isLocalFile()) {
        if (QFileInfo(url.toLocalFile()).isFile()) {
            brwWebBrowser_->setSource(url);
        } else {
            brwWebBrowser_->setHtml(
                QStringLiteral("<h3>The file was not found.</h3><p>%1</p>").arg(url.toLocalFile().toHtmlEscaped()));
            txtAddress_->setText(url.toLocalFile());
        }
        return;
    }
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        // Web pages need a full browser: the system's shows them.
        shell::desktop().openUrl(url);
        txtAddress_->setText(url.toString());
        return;
    }
    brwWebBrowser_->setHtml(
        QStringLiteral("<h3>This address cannot be shown.</h3><p>%1</p>").arg(url.toString().toHtmlEscaped()));
}

void frmHTMLBrowser::openLocalFile()
{
    const QString file = dialogs().openFileName(QStringLiteral("Open HTML File"), db::userFolder(),
                                                QStringLiteral("HTML files (*.htm *.html);;All files (*)"));
    if (!file.isEmpty())
        navigate(file);
}

} // namespace app

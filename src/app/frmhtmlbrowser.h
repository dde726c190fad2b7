#pragma once

#include <QWidget>

class QLineEdit;
class QTextBrowser;
class QUrl;

namespace app {

// A small browser for the help pages, exported essays and local HTML files. Web
// addresses it cannot show itself are handed to the system's browser.
class frmHTMLBrowser : public QWidget {
    Q_OBJECT
public:
    explicit frmHTMLBrowser(QWidget* parent = nullptr);

    void navigate(const QString& address);
    QString currentAddress() const;

Q_SIGNALS:
    void newWindowRequested(const QString& address);

private:
    void showUrl(const QUrl& url);
    void openLocalFile();

    QLineEdit* txtAddress_;
    QTextBrowser* brwWebBrowser_;
};

} // namespace app

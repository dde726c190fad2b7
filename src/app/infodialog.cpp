/*
 * Fills a dialog with a heading, a column of named paragraphs and a right-aligned default OK
 * button, then sizes the dialog and centres it.
 */
#include "app/infodialog.h"

#include "app/errorreports.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

void LayOutInfoDialog(QDialog& dialog, const QString& heading, const QList<std::pair<const char*, QString>>& paragraphs)
{
    auto* layout = new QVBoxLayout(&dialog);
    // The heading is HTML-escaped before it goes into the h2, so a character such as < in it is
    // shown rather than read as markup.
    auto* title = new QLabel(QStringLiteral("<h2>%1</h2>").arg(heading.toHtmlEscaped()), &dialog);
    title->setObjectName(QStringLiteral("lblTitle"));
    layout->addWidget(title);
    for (const auto& [name, text] : paragraphs) {
        auto* label = new QLabel(text, &dialog);
        label->setObjectName(QString::fromLatin1(name));
        // Paragraphs are shown as plain text and wrapped to the dialog's width.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // The width is fixed at 460, and the height is the layout's preferred height plus 40 pixels.
    dialog.resize(460, dialog.sizeHint().height() + 40);
    CentreWindow(&dialog);
}

} // namespace app

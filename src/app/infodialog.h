#pragma once

#include <QList>
#include <QString>
#include <utility>

class QDialog;

namespace app {

// Lays out a small window of text: a heading, named paragraphs and an "&OK" button
// that closes it; the window is centred.
void LayOutInfoDialog(QDialog& dialog, const QString& heading,
                      const QList<std::pair<const char*, QString>>& paragraphs);

} // namespace app

#pragma once

#include <QPushButton>

namespace app {

// A dialog button carrying its name, which Enter does not press unless it is the default.
inline QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace app

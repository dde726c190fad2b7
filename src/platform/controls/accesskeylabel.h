#pragma once

#include <QLabel>

namespace controls {

// A label that underlines the access keys in its text without taking them: the
// buttons it describes own those keys.
class AccessKeyLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace controls

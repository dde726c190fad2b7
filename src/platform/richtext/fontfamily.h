#pragma once

#include <QString>

namespace richtext {

// A font family as the writer knows it, without the foundry the system may add to tell
// two makes of it apart ("Nimbus Sans [urw]").
QString PlainFamily(QString family);

} // namespace richtext

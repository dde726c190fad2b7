#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

// The citation styles of the Citation Style Language installed on the machine (Debian's
// citation-style-language-styles, and any in the user's own data folder), and .csl files
// of the writer's own. A dependent style (a journal's, which names the style it follows)
// is compiled with that style, found among the installed ones: pandoc would fetch it from
// the Internet.
namespace exporter {

struct CslStyle {
    QString title;  // "Chicago Manual of Style 17th edition (note)"
    QString name;   // the file's name without ".csl": "chicago-note-bibliography"
    QString path;   // the style's file
    QString file;   // the file pandoc is given: the style, or the style it follows
    QString format; // its citations: "note", "author-date", "numeric", "label", "author"
};

// A style that cannot be used: what() says why, in plain words.
struct CslStyleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every installed style that can be used, by title; read once.
const QList<CslStyle>& InstalledStyles();

// A .csl file. Throws CslStyleError when it is no style or follows one not installed.
CslStyle ReadStyleFile(const QString& path);

// A style by its file, its name or its title (letter case ignored); nothing when none
// is. Throws CslStyleError for a file that is no style.
std::optional<CslStyle> FindStyle(const QString& fileNameOrTitle);

} // namespace exporter

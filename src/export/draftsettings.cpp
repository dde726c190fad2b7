/*
 * Keeps a project's draft layout as one compact JSON object under a single project setting, and
 * turns it into what the drafts use. ReadDraftSettings and WriteDraftSettings use the same keys,
 * but only reading checks ranges, so a stored value outside its range falls back to its default.
 * PageCss builds the page style sheet for an HTML engine, and FitToBody rewrites a Note's fonts.
 */
#include "export/draftsettings.h"

#include "db/projectsettings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace exporter {

namespace {

const QString kSetting = QStringLiteral("DraftSettings");

} // namespace

DraftSettings ReadDraftSettings(const jet::Database& db)
{
    DraftSettings s;
    // With no such setting stored, every field keeps its default.
    const std::optional<QString> stored = db::ProjectSetting(db, kSetting);
    if (!stored)
        return s;
    // Text that is not a JSON object gives an empty object here, so every lookup below misses and
    // the defaults stay.
    const QJsonObject o = QJsonDocument::fromJson(stored->toUtf8()).object();
    // Each value within what a page can hold; anything else keeps its default.
    const auto number = [&o](const char* name, double& value, double low, double high) {
        // A missing or non-numeric value reads as -1, below every lower bound used here, so it is
        // rejected. A lineSpacing of 4 likewise fails the 1 to 3 range and stays 1.
        const double v = o.value(QLatin1String(name)).toDouble(-1);
        if (v >= low && v <= high)
            value = v;
    };
    const auto flag = [&o](const char* name, bool& value) {
        if (o.value(QLatin1String(name)).isBool())
            value = o.value(QLatin1String(name)).toBool();
    };
    // Blanks are collapsed first, so a name made only of blanks counts as empty and the default
    // font stays.
    const QString font = o.value(QLatin1String("bodyFont")).toString().simplified();
    if (!font.isEmpty() && font.size() <= 100)
        s.bodyFont = font;
    number("bodyPoints", s.bodyPoints, 6, 36);
    number("lineSpacing", s.lineSpacing, 1, 3);
    number("firstLineIndentCm", s.firstLineIndentCm, 0, 5);
    number("marginCm", s.marginCm, 0.5, 6);
    // Only the exact text Letter switches the page; any other value leaves A4.
    if (o.value(QLatin1String("page")).toString() == QLatin1String("Letter"))
        s.page = PageSize::Letter;
    flag("pageNumbers", s.pageNumbers);
    flag("titlePage", s.titlePage);
    flag("contents", s.contents);
    flag("worksCitedOnNewPage", s.worksCitedOnNewPage);
    flag("keepNoteFonts", s.keepNoteFonts);
    return s;
}

void WriteDraftSettings(const jet::Database& db, const DraftSettings& s)
{
    const QJsonObject o{
        {QStringLiteral("bodyFont"), s.bodyFont},
        {QStringLiteral("bodyPoints"), s.bodyPoints},
        {QStringLiteral("lineSpacing"), s.lineSpacing},
        {QStringLiteral("firstLineIndentCm"), s.firstLineIndentCm},
        {QStringLiteral("marginCm"), s.marginCm},
        {QStringLiteral("page"), s.page == PageSize::Letter ? QStringLiteral("Letter") : QStringLiteral("A4")},
        {QStringLiteral("pageNumbers"), s.pageNumbers},
        {QStringLiteral("titlePage"), s.titlePage},
        {QStringLiteral("contents"), s.contents},
        {QStringLiteral("worksCitedOnNewPage"), s.worksCitedOnNewPage},
        {QStringLiteral("keepNoteFonts"), s.keepNoteFonts}};
    db::SetProjectSetting(db, kSetting, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

QByteArray PageCss(const DraftSettings& s)
{
    // A font's name as CSS reads it whatever it holds: letters, digits, blanks and dashes.
    QString font;
    // Dropping every other character keeps a quote or semicolon from closing the quoted family
    // below, and keeps a percent sign out of the chained arg calls that follow it.
    for (const QChar c : s.bodyFont) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-'))
            font += c;
    }
    // A4 becomes the CSS size A4 and Letter the size letter; with page numbers on, the page
    // counter is centred in the bottom margin.
    QString css = QStringLiteral("@page { size: %1; margin: %2cm; %3}\n")
                      .arg(s.page == PageSize::A4 ? QStringLiteral("A4") : QStringLiteral("letter"))
                      .arg(s.marginCm)
                      .arg(s.pageNumbers ? QStringLiteral("@bottom-center { content: counter(page); } ") : QString());
    css += QStringLiteral("html, body { max-width: none; margin: 0; padding: 0; font-family: \"%1\", serif; "
                          "font-size: %2pt; line-height: %3; }\n")
               .arg(font.simplified())
               .arg(s.bodyPoints)
               .arg(s.lineSpacing * 1.15);
    css += QStringLiteral("p { text-indent: %1cm; }\n").arg(s.firstLineIndentCm);
    // footnotePoints is two points under the body with a floor of 6: a 12-point body gives 10, a
    // 7-point body gives 6.
    css += QStringLiteral(".footnotes { font-size: %1pt; line-height: 1.15; }\n").arg(s.footnotePoints());
    if (s.titlePage)
        css += QStringLiteral("#title-block-header { break-after: page; }\n");
    if (s.worksCitedOnNewPage)
        css += QStringLiteral("#bibliography { break-before: page; }\n");
    return css.toUtf8();
}

void FitToBody(richtext::Passage& note, const DraftSettings& settings, bool footnote)
{
    // Notes kept as written are left wholly untouched.
    if (settings.keepNoteFonts)
        return;
    const double points = footnote ? settings.footnotePoints() : settings.bodyPoints;
    for (richtext::Paragraph& p : note) {
        // Only family and size are replaced in each format; bold, italic and the rest stay as they
        // were.
        p.changeFormats([&](richtext::TextFormat& f) {
            f.family = settings.bodyFont;
            f.points = points;
        });
    }
}

} // namespace exporter

#pragma once

#include "platform/jet/database.h"
#include "platform/richtext/passage.h"

#include <QString>
#include <algorithm>

// How the drafts for a word processor lay out their pages: what a school or a journal
// asks for. Kept in the project, so that it travels with it.
namespace exporter {

enum class PageSize { A4, Letter };

// A twentieth of a point, the measure of RTF and Word.
inline constexpr double kTwipsPerCm = 1440 / 2.54;

struct DraftSettings {
    QString bodyFont = QStringLiteral("Times New Roman");
    double bodyPoints = 12;
    double lineSpacing = 1; // 1, 1.5 or 2 lines
    double firstLineIndentCm = 0;
    PageSize page = PageSize::A4;
    double marginCm = 2.5;
    bool pageNumbers = true;
    bool titlePage = false;
    bool contents = true;
    bool worksCitedOnNewPage = true;
    // The editor writes its screen font into every Note: by default the Notes come out in
    // the body font and size, keeping the rest of their formatting.
    bool keepNoteFonts = false;

    bool operator==(const DraftSettings&) const = default;

    // A footnote's text, a little smaller than the body's.
    double footnotePoints() const { return std::max(6.0, bodyPoints - 2); }
    double pageWidthCm() const { return page == PageSize::A4 ? 21.0 : 21.59; }
    double pageHeightCm() const { return page == PageSize::A4 ? 29.7 : 27.94; }
};

// The project's settings; the defaults where it has none or they cannot be read.
// Throws jet::JetError.
DraftSettings ReadDraftSettings(const jet::Database& db);
// Throws jet::JetError.
void WriteDraftSettings(const jet::Database& db, const DraftSettings& settings);

// The settings as the style sheet of a page an HTML engine prints (weasyprint): the page,
// its number, the body, and where pages break.
QByteArray PageCss(const DraftSettings& settings);

// A Note's text in the body font and size (a footnote's size in a footnote), unless the
// settings keep the Notes' own.
void FitToBody(richtext::Passage& note, const DraftSettings& settings, bool footnote);

} // namespace exporter

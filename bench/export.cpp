// The four exports through the command line, against SQLite alone doing the same work:
// the same rows of qdfPrintEssay read through the C API and the same bytes written
// (line ends and HTML escaping included), at 20,000 and 200,000 Notes.

#include "benchkit.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

class Out {
public:
    explicit Out(const char* path) : file_(std::fopen(path, "wb")) {}
    ~Out()
    {
        flush();
        std::fclose(file_);
    }
    void flush()
    {
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        buffer_.clear();
    }
    void raw(const char* s) { buffer_ += s; }
    void line(const char* s)
    {
        buffer_ += s;
        buffer_ += "\r\n";
        if (buffer_.size() > (1 << 20))
            flush();
    }
    // A value trimmed of blanks, with CR LF line ends, escaped in HTML.
    void value(const unsigned char* text, int size, bool html)
    {
        const char* s = reinterpret_cast<const char*>(text);
        while (size > 0 && *s == ' ')
            ++s, --size;
        while (size > 0 && s[size - 1] == ' ')
            --size;
        for (int i = 0; i < size; ++i) {
            const char c = s[i];
            if (c == '\r') {
                buffer_ += "\r\n";
                if (i + 1 < size && s[i + 1] == '\n')
                    ++i;
            } else if (c == '\n') {
                buffer_ += "\r\n";
            } else if (html && c == '&') {
                buffer_ += "&amp;";
            } else if (html && c == '<') {
                buffer_ += "&lt;";
            } else if (html && c == '>') {
                buffer_ += "&gt;";
            } else if (html && c == '"') {
                buffer_ += "&quot;";
            } else {
                buffer_ += c;
            }
        }
    }

private:
    std::FILE* file_;
    std::string buffer_;
};

// One walk over the rows: a line for each new Heading and one for each value.
void pass(sqlite3* db, Out& out, const char* sql, bool html)
{
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
    std::string previous;
    while (sqlite3_step(q) == SQLITE_ROW) {
        const auto* slot = sqlite3_column_text(q, 0);
        const int slotSize = sqlite3_column_bytes(q, 0);
        if (!slot || previous.size() != size_t(slotSize) || std::memcmp(previous.data(), slot, size_t(slotSize)) != 0) {
            previous.assign(reinterpret_cast<const char*>(slot ? slot : reinterpret_cast<const unsigned char*>("")),
                            size_t(slotSize));
            out.raw(html ? "<h2>" : "");
            out.value(slot, slotSize, html);
            out.line(html ? "</h2>" : "");
        }
        for (int c = 1; c < sqlite3_column_count(q); ++c) {
            if (sqlite3_column_type(q, c) == SQLITE_NULL)
                continue;
            out.raw(html ? "<h3>" : "   ");
            out.value(sqlite3_column_text(q, c), sqlite3_column_bytes(q, c), html);
            out.line(html ? "</h3>" : "");
        }
    }
    sqlite3_finalize(q);
}

int floorExport(const char* kind, const char* project, const char* output)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    const bool html = std::strstr(kind, "html") != nullptr;
    {
        Out out(output);
        out.line(html ? "<html><head><title>Benchmark</title></head><body>" : "Benchmark");
        pass(db, out, "SELECT Slot, \"Key\" FROM qdfPrintEssay", html);
        if (std::strncmp(kind, "essay", 5) == 0)
            pass(db, out,
                 "SELECT Slot, \"Key\", SourceShortName, PageReference, NoteType, FNote, TextNote FROM qdfPrintEssay",
                 html);
        out.line(html ? "</body></html>" : "");
    }
    sqlite3_close(db);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "floor") == 0)
        return floorExport(argv[2], argv[3], argv[4]);
    QCoreApplication app(argc, argv);
    const char* const kinds[] = {"essay-text", "essay-html", "outline-text", "outline-html"};
    double times[2][4] = {};
    double floors[2][4] = {};
    for (int size = 0; size < 2; ++size) {
        const int notes = bench::kSizes[size];
        const QString project = bench::Project(notes);
        const QString out = project + QStringLiteral(".out");
        for (int k = 0; k < 4; ++k) {
            const QString kind = QString::fromLatin1(kinds[k]);
            const bench::Run floor =
                bench::Fastest(3, [&] { return bench::Child({QStringLiteral("floor"), kind, project, out}); });
            const bench::Run run = bench::Fastest(
                3, [&] { return bench::Child({QStringLiteral("export"), kind, project, out}, bench::ProgramExe()); });
            bench::Report(kinds[k], notes, run, floor, 1.5);
            times[size][k] = run.ms;
            floors[size][k] = floor.ms;
        }
    }
    for (int k = 0; k < 4; ++k)
        bench::Growth(kinds[k], times[0][k], times[1][k], floors[0][k], floors[1][k]);
    return 0;
}

// The floors of the benchmarks that write: an export, a draft, an import, the link
// generator and a sources update, each as SQLite alone does the same work.

#include "floorwrites.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <sqlite3.h>
#include <string>

namespace sqlitealone {

namespace {

// Out collects the export's bytes in a string and writes them to the file in pieces of about a
// megabyte, so each value does not cost a write call of its own.
class Out {
public:
    // The file is opened in binary mode so the CR LF pairs that line and value append reach the
    // file byte for byte, with no translation of line ends.
    explicit Out(const char* path) : file_(std::fopen(path, "wb")) {}
    // Whatever is still buffered is written here, so the file is complete only once the Out goes
    // out of scope.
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
    // raw appends with no line end and never flushes; its bytes wait for the next line call or the
    // destructor.
    void raw(const char* s) { buffer_ += s; }
    void line(const char* s)
    {
        buffer_ += s;
        buffer_ += "\r\n";
        // The size is checked only after a whole line, so a flush never splits a line; 1 << 20 is
        // 1,048,576 bytes, and the buffer can pass it by one line's length before it is written.
        if (buffer_.size() > (1 << 20))
            flush();
    }
    // A value trimmed of blanks, with CR LF line ends, escaped in HTML.
    void value(const unsigned char* text, int size, bool html)
    {
        const char* s = reinterpret_cast<const char*>(text);
        // Only spaces are trimmed, not tabs or line ends: "  a b " becomes "a b", and a value of
        // spaces alone writes nothing.
        while (size > 0 && *s == ' ')
            ++s, --size;
        while (size > 0 && s[size - 1] == ' ')
            --size;
        for (int i = 0; i < size; ++i) {
            const char c = s[i];
            // A lone CR, a lone LF and a CR LF pair each become one CR LF: for "a" CR LF "b" the
            // LF after the CR is skipped, so one line end is written, not two.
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
    // The first column is taken as the Heading, and a Heading line is written each time it differs
    // from the previous row's, so only rows that arrive grouped by Heading give one line per
    // Heading.
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &q, nullptr);
    // previous starts empty, so a first row whose Heading is an empty text writes no Heading line.
    std::string previous;
    while (sqlite3_step(q) == SQLITE_ROW) {
        const auto* slot = sqlite3_column_text(q, 0);
        const int slotSize = sqlite3_column_bytes(q, 0);
        // A NULL Heading always counts as new, so each such row writes its own empty Heading line;
        // the comparison is by length and bytes, not as C strings.
        if (!slot || previous.size() != size_t(slotSize) || std::memcmp(previous.data(), slot, size_t(slotSize)) != 0) {
            previous.assign(reinterpret_cast<const char*>(slot ? slot : reinterpret_cast<const unsigned char*>("")),
                            size_t(slotSize));
            // In text mode a Heading has no prefix and each value is indented three spaces; in
            // HTML the Heading is an h2 and each value an h3.
            out.raw(html ? "<h2>" : "");
            out.value(slot, slotSize, html);
            out.line(html ? "</h2>" : "");
        }
        // Column 0 is the Heading, so values start at 1; a NULL column writes no line at all,
        // while an empty or all-space text still writes an empty one.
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

} // namespace

// A kind containing "html" writes HTML, and a kind starting with "essay" adds the second pass:
// "outline-text" writes the title, the Headings with their Sub-Headings and a closing empty line,
// while "essay-html" writes that outline and then the full rows.
int Export(const char* kind, const char* project, const char* output)
{
    sqlite3* db = nullptr;
    // A project that cannot be opened returns 1 before the output file is created.
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    const bool html = std::strstr(kind, "html") != nullptr;
    {
        // The block makes Out's destructor flush and close the file before the database is closed
        // and 0 returned.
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

// Each column's bytes are written as stored, followed by a bare LF, with a NULL giving an empty
// line: no trimming, escaping or CR LF, so the Note's RTF stays as it is.
int Draft(const char* project, const char* output)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 1;
    std::FILE* out = std::fopen(output, "wb");
    sqlite3_stmt* q = nullptr;
    // Every Note with a Sub-Heading is kept, and a Note with no Key only when no Note under its
    // Heading has one: under a Heading with a Note keyed A and one unkeyed, only A's row is
    // written.
    sqlite3_prepare_v2(db,
                       "SELECT Slot, \"Key\", SourceShortName, PageReference, Footnote, Note FROM Notes AS n "
                       "WHERE \"Key\" IS NOT NULL OR NOT EXISTS (SELECT 1 FROM Notes AS k WHERE k.Slot = n.Slot AND "
                       "k.\"Key\" IS NOT NULL) ORDER BY Slot, \"Key\", NoteID",
                       -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        // Each row gives one line per selected column, six in all.
        for (int c = 0; c < sqlite3_column_count(q); ++c) {
            const unsigned char* text = sqlite3_column_text(q, c);
            if (text)
                std::fwrite(text, 1, size_t(sqlite3_column_bytes(q, c)), out);
            std::fputc('\n', out);
        }
    }
    sqlite3_finalize(q);
    std::fclose(out);
    sqlite3_close(db);
    return 0;
}

// The file is read as comma-separated records with quoted fields; the first line is taken as a
// header and dropped, each record goes into the scratch table, and one final statement copies them
// into Notes in order of creation.
int Import(const char* file, const char* project)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    // BEGIN opens a transaction held across every scratch insert and the final INSERT, so the
    // import commits once; the TEMP table belongs to this connection alone.
    sqlite3_exec(db, "BEGIN; CREATE TEMP TABLE scratch (created TEXT, heading TEXT, contents TEXT)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO scratch VALUES (?, ?, ?)", -1, &insert, nullptr);
    std::FILE* in = std::fopen(file, "rb");
    std::string field;
    std::string fields[3];
    int column = 0;
    bool quoted = false, header = true;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        for (size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            // Inside quotes, commas and line ends become part of the field, and a quote ends the
            // quoted part.
            if (quoted) {
                if (c == '"')
                    quoted = false;
                else
                    field += c;
            } else if (c == '"') {
                quoted = true;
                // A quote right after a closing quote reopens quoting and puts one quote into the
                // field, so "a""b" gives a"b.
                if (!field.empty() && field.back() != '\0' && i > 0 && buffer[i - 1] == '"')
                    field += '"';
            } else if (c == ',' || c == '\n') {
                // Fields past the third are dropped.
                if (column < 3)
                    fields[column] = field;
                field.clear();
                ++column;
                if (c == '\n') {
                    // header is cleared after the first line ends, so only that line is skipped; a
                    // CR outside quotes is dropped, so CR LF files read as LF ones.
                    if (!header) {
                        for (int f = 0; f < 3; ++f)
                            sqlite3_bind_text(insert, f + 1, fields[f].data(), int(fields[f].size()), SQLITE_STATIC);
                        sqlite3_step(insert);
                        sqlite3_reset(insert);
                    }
                    header = false;
                    column = 0;
                }
            } else if (c != '\r') {
                field += c;
            }
        }
    }
    std::fclose(in);
    sqlite3_finalize(insert);
    // Date takes the first ten characters of created, every Note goes under the Heading FNKNotes,
    // and the Key adds the scratch rowid, so heading "Trip" on the fifth record gives "Trip (5)";
    // sqlite3_exec stops at the first failing statement, so COMMIT runs only when the INSERT
    // succeeds.
    const int rc =
        sqlite3_exec(db,
                     "INSERT INTO Notes (\"Date\", Slot, \"Key\", Note, TextNote) SELECT substr(created, 1, 10), "
                     "'FNKNotes', heading || ' (' || rowid || ')', contents, contents FROM scratch ORDER BY "
                     "created; COMMIT",
                     nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

// Every Key whose TextNote holds the phrase (LIKE, case-insensitive only in ASCII) is paired with
// every other in both directions, so n matching Keys give up to n × (n − 1) rows; OR IGNORE skips
// a pair that breaks a constraint of Links instead of failing the statement.
int GenerateLinks(const char* project, const char* phrase)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_stmt* generate = nullptr;
    const std::string pattern = std::string("%") + phrase + "%";
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Each step runs only when the one before returned SQLITE_OK; on failure the transaction is
    // left open and closing the connection rolls it back.
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(
            db,
            "WITH m AS (SELECT \"Key\" AS k FROM Notes WHERE TextNote LIKE ?) "
            "INSERT OR IGNORE INTO Links (KeyFrom, KeyTo) SELECT a.k, b.k FROM m a, m b WHERE a.k <> b.k",
            -1, &generate, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(generate, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        // One step runs the whole INSERT; anything but SQLITE_DONE counts as failure and COMMIT is
        // skipped.
        rc = sqlite3_step(generate) == SQLITE_DONE ? sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)
                                                   : SQLITE_ERROR;
    }
    sqlite3_finalize(generate);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

int UpdateSources(const char* project, const char* file)
{
    std::string text;
    // A file that cannot be opened leaves text empty, so no keys are found and every source no
    // Note cites is deleted.
    if (std::FILE* in = std::fopen(file, "rb")) {
        char buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, n);
        std::fclose(in);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(project, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    // The file's keys: what follows each "{" of an entry, up to its comma.
    std::set<std::string> keys, cited, gone;
    // Each "@" starts an entry whose key runs from the next "{" to the comma after it:
    // "@book{key1999, title=..." gives "key1999".
    for (size_t at = text.find("@"); at != std::string::npos; at = text.find("@", at + 1)) {
        const size_t open = text.find('{', at), comma = text.find(',', open);
        if (open != std::string::npos && comma != std::string::npos)
            keys.insert(text.substr(open + 1, comma - open - 1));
    }
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT DISTINCT SourceShortName FROM Notes WHERE SourceShortName IS NOT NULL", -1, &q,
                       nullptr);
    while (sqlite3_step(q) == SQLITE_ROW)
        cited.insert(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    sqlite3_prepare_v2(db, "SELECT SourceShortName FROM tblSources", -1, &q, nullptr);
    while (sqlite3_step(q) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        // A source is deleted only when it is neither a key of the file nor cited by a Note; names
        // compare exactly, case and spaces included.
        if (!keys.count(name) && !cited.count(name))
            gone.insert(name);
    }
    sqlite3_finalize(q);
    // All deletions share one transaction, and the result reflects its COMMIT alone.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM tblSources WHERE SourceShortName = ?", -1, &q, nullptr);
    for (const std::string& name : gone) {
        sqlite3_bind_text(q, 1, name.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(q);
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

int Backup(const char* project, const char* copy)
{
    sqlite3 *source = nullptr, *target = nullptr;
    // Any earlier copy is removed so the backup starts from a new file, which sqlite3_open then
    // creates.
    std::remove(copy);
    if (sqlite3_open_v2(project, &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_open(copy, &target) != SQLITE_OK)
        return 1;
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    int rc = backup ? SQLITE_OK : SQLITE_ERROR;
    // Each step copies up to 4096 pages and returns SQLITE_OK while pages remain and SQLITE_DONE
    // when finished; any other code ends the loop and the result is 1.
    while (rc == SQLITE_OK)
        rc = sqlite3_backup_step(backup, 4096);
    sqlite3_backup_finish(backup);
    bool sound = false;
    sqlite3_stmt* check = nullptr;
    // quick_check returns a single row "ok" when it finds no problem; otherwise its first row
    // describes one and sound stays false.
    if (sqlite3_prepare_v2(target, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK
        && sqlite3_step(check) == SQLITE_ROW)
        sound = std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
    sqlite3_finalize(check);
    sqlite3_close(target);
    sqlite3_close(source);
    // 0 only when the copy completed and the check passed.
    return rc == SQLITE_DONE && sound ? 0 : 1;
}

} // namespace sqlitealone

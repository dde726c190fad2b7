/*
 * Turns a command line into a call to one of a fixed table of subcommands that work on a project
 * database, and returns the int status that call gives. run drops the program name, answers help
 * and version itself, looks the first word up in kCommands and passes the rest to runCommand.
 * runCommand splits options from positional words, checks the counts and required options, then
 * appends each option's value after the positionals in table order, so each command function can
 * index args by position. desktopProject separately decides whether the arguments are only a
 * project path for a desktop start. Most commands open the project through onProject with read or
 * write access and report through done, failed or usage.
 */
#include "cli/cli.h"
#include "cli/clikit.h"
#include "cli/usage.h"
#include "cli/writecommands.h"

#include "db/acceptance.h"
#include "db/backups.h"
#include "db/fileerror.h"
#include "db/folders.h"
#include "db/importnotes.h"
#include "db/linkgenerator.h"
#include "db/merge.h"
#include "db/newproject.h"
#include "db/notes.h"
#include "db/opening.h"
#include "db/programstate.h"
#include "db/projectsettings.h"
#include "db/projecttitle.h"
#include "db/referencefile.h"
#include "db/search.h"
#include "db/searchindex.h"
#include "db/utilities.h"
#include "db/utilitymessages.h"
#include "db/wordcount.h"
#include "export/compile.h"
#include "export/essay.h"
#include "export/pandoccitations.h"
#include "platform/files/lockfile.h"
#include "platform/jet/jeterror.h"
#include "platform/spelling/speller.h"
#include "sources/bibliofile.h"
#include "sources/referencefile.h"
#include "sources/sourcefiles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>
#include <vector>

namespace cli {

namespace {

// args: the project and its title.
int newProject(const QStringList& args)
{
    try {
        // The title comes from the required --title option, which runCommand always appends as
        // args[1].
        db::CreateProject(args[0], args[1]);
    } catch (const db::FileError& e) {
        // Only the FileError with this one number is shown by its description alone; every other
        // number is formatted with errorText.
        return failed(e.number() == 58 ? e.description() : errorText(e.number(), e.description()));
    } catch (const std::invalid_argument&) {
        return failed(db::messages::kInvalidTitle);
    } catch (const jet::JetError& e) {
        return failed(errorText(e.number(), e.description()));
    }
    return done(QStringLiteral("Created %1.").arg(args[0]));
}

// Maps an Outcome to done or failed, carrying its message either way.
int report(const db::utilities::Outcome& outcome)
{
    return outcome.ok ? done(outcome.message) : failed(outcome.message);
}

int backup(const QStringList& args)
{
    return report(db::utilities::Backup(args[0], terminalProgress(QStringLiteral("backing up (pages)"))));
}
int compact(const QStringList& args) { return report(db::utilities::Compact(args[0])); }

// args: list and the project, or restore, the project and the time of a backup as listed.
int backups(const QStringList& args)
{
    // The table allows two or three words, but restore needs exactly three and list exactly two,
    // so "backups restore P.tdb" or "backups list P.tdb X" falls through to usage.
    const bool restore = args[0] == QLatin1String("restore") && args.size() == 3;
    if (!restore && (args[0] != QLatin1String("list") || args.size() != 2))
        return usage(QStringLiteral("backups needs list PROJECT.tdb, or restore PROJECT.tdb WHEN"));
    try {
        const QList<db::backups::Backup> all = db::backups::List(args[1]);
        for (const db::backups::Backup& b : all) {
            // Times are formatted to the second, and restore compares against this same string, so
            // the first column that list prints is what restore expects.
            const QString when = b.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // The first backup whose formatted time matches is restored and the loop stops, so a
            // later backup made in the same second cannot be chosen.
            if (restore && when == args[2])
                return report(
                    db::utilities::RestoreBackup(args[1], b.path, terminalProgress(QStringLiteral("restoring"))));
            if (!restore)
                print(stdout,
                      QStringLiteral("%1\t%2 bytes\t%3 Notes\t%4").arg(when).arg(b.size).arg(b.notes).arg(b.path));
        }
    } catch (const db::maintenance::MaintenanceError& e) {
        return failed(QStringLiteral("%1 cannot be read: %2").arg(e.path(), e.detail()));
    }
    // Reaching here during a restore means no time matched; listing succeeds even when there are
    // no backups.
    return restore ? failed(QStringLiteral("%1 has no backup of %2.").arg(args[1], args[2])) : 0;
}
int repair(const QStringList& args) { return report(db::utilities::Repair(args[0])); }

int importNotes(const QStringList& args)
{
    if (args.size() > 2)
        return usage(QStringLiteral("import-notes needs PROJECT.tdb and at most one notes file"));
    // Without a second word, the notes are read from the import file in the user folder.
    const QString notes = args.size() == 2 ? args[1] : db::userFolder() + QLatin1Char('/') + db::kImportFile;
    if (!QFileInfo::exists(notes))
        return failed(db::messages::ImportFileMissing(notes));
    // The file's existence is checked first; after that, when heldElsewhere yields a status, that
    // status is returned and nothing is imported.
    if (const std::optional<int> refused = heldElsewhere(args[0]))
        return *refused;
    try {
        return done(db::ImportSucceededMessage(
            db::ImportNotes(args[0], notes, terminalProgress(QStringLiteral("importing notes")))));
    } catch (const db::ImportFileError& e) {
        return failed(e.message());
    } catch (const db::FileError& e) {
        return failed(errorText(e.number(), e.description()));
    } catch (const jet::JetError& e) {
        return failed(errorText(e.number(), e.description()));
    }
}

// args: generate PROJECT PARAMETER TEXT, or list PROJECT SUBHEADING.
int links(const QStringList& args)
{
    if (args[0] == QLatin1String("list") && args.size() == 3) {
        // Listing only reads, and prints the LinkTo field of each record, one a line.
        return onProject(args[1], Access::Reads, [&](const jet::Database& project) {
            jet::Recordset linked = db::QueryLinksFrom(project, args[2]);
            for (; !linked.eof(); linked.moveNext())
                print(stdout, linked.field(QStringLiteral("LinkTo")).toString());
            return 0;
        });
    }
    if (args[0] != QLatin1String("generate") || args.size() != 4)
        return usage(QStringLiteral("links needs generate PROJECT.tdb headings|subheadings|notes TEXT, or list "
                                    "PROJECT.tdb SUBHEADING"));
    // The parameter is matched to its position in kParameterNames without regard to case; a name
    // matching more than one entry takes the last one.
    qsizetype parameter = -1;
    for (qsizetype i = 0; i < db::kParameterNames.size(); ++i) {
        if (db::kParameterNames[i].compare(args[2], Qt::CaseInsensitive) == 0)
            parameter = i;
    }
    if (parameter < 0)
        return usage(db::kNoParameter);
    if (args[3].isEmpty())
        return usage(db::kNoLinkString);
    return onProject(args[1], Access::Writes, [&](const jet::Database& project) {
        const QStringList matches = db::MatchingSubHeadings(project, db::LinkParameter(parameter), args[3]);
        // With no matching sub-headings nothing is written and the command still ends through
        // done.
        if (matches.isEmpty())
            return done(db::kNoMatches);
        print(stdout, db::FoundMessage(int(matches.size())));
        const db::Generation generated = db::GenerateLinks(project, matches);
        return done(db::kSucceeded + QStringLiteral("\n%1 new Link(s).").arg(generated.added));
    });
}

// args: PROJECT headings|subheadings|notes TEXT. As grep: 0 found, 1 nothing found, 2 trouble.
int search(const QStringList& args)
{
    static const QStringList kinds{QStringLiteral("headings"), QStringLiteral("subheadings"), QStringLiteral("notes")};
    // The word's position in kinds is cast straight to db::SearchIn, so this list's order decides
    // which search runs.
    const qsizetype kind = kinds.indexOf(args[1].toLower());
    if (kind < 0 || args[2].isEmpty())
        return usage(QStringLiteral("search needs PROJECT.tdb headings|subheadings|notes TEXT"));
    return onProject(
        args[0], Access::Reads,
        [&](const jet::Database& project) {
            // The search index is ensured only for Notes searches, and before FindNotes runs.
            if (db::SearchIn(kind) == db::SearchIn::Notes)
                db::EnsureSearchIndex(project, terminalProgress(QStringLiteral("indexing the Notes for searching")));
            jet::Cursor found =
                db::FindNotes(project, db::SearchIn(kind), QLatin1Char('*') + args[2] + QLatin1Char('*'));
            bool any = false;
            while (found.next()) {
                print(stdout, found.text(0) + QLatin1Char('\t') + found.text(1) + QLatin1Char('\t') + found.text(2));
                any = true;
            }
            return any ? 0 : 1;
        },
        2);
}

// args: PROJECT, and "yes" for --by-heading.
int count(const QStringList& args)
{
    return onProject(args[0], Access::Reads, [&](const jet::Database& project) {
        const db::WordCount words = db::CountProjectWords(project);
        print(stdout, QStringLiteral("Essay: %1 words").arg(words.essay));
        print(stdout, QStringLiteral("Notes: %1 words").arg(words.notes));
        // runCommand appends "yes" when --by-heading is given and an empty string otherwise, so a
        // non-empty second word asks for the per-heading lines.
        if (!args.value(1).isEmpty()) {
            for (const db::HeadingWords& heading : words.headings)
                print(stdout, QStringLiteral("%1: %2 words").arg(heading.heading, QString::number(heading.words)));
        }
        return 0;
    });
}

// args: PROJECT, and the language given with --lang. One line a misspelt word and the
// Note it is in: word, Heading, Sub-Heading and how often, by tabs; status 0 when none
// is, 1 when some are, 2 on trouble (as search).
int spell(const QStringList& args)
{
    return onProject(
        args[0], Access::Reads,
        [&](const jet::Database& project) {
            // The language is the --lang value, else the project's stored setting, else a default
            // derived from the LANG environment variable.
            const QString language =
                !args.value(1).isEmpty()
                    ? args[1]
                    : db::ProjectSetting(project, db::kSpellingLanguage)
                          .value_or(spelling::DefaultLanguage(QString::fromLocal8Bit(qgetenv("LANG"))));
            spelling::Speller speller(language);
            if (!speller.ok()) {
                print(stderr, QStringLiteral("No spelling dictionary for %1 is installed; installed: %2.")
                                  .arg(language, spelling::InstalledLanguages().join(QStringLiteral(", "))));
                // A missing dictionary stops the check before any Note is read.
                return 2;
            }
            // The project's own words are accepted first so they are not reported as misspelt.
            for (const QString& word : db::ProjectWords(project))
                speller.accept(word);
            const db::EssayLayout layout = db::EssayLayoutOf(project);
            jet::Cursor rows = db::PrintEssayRows(project, layout, true);
            bool any = false;
            while (rows.next()) {
                // Column 6 of each row is turned into plain text before checking, and the spans
                // found index into that plain text.
                const QString text = db::NotePlainText(rows.text(6), layout);
                QMap<QString, int> counts;
                for (const spelling::WordSpan& w : spelling::Misspelt(speller, text))
                    ++counts[text.mid(w.start, w.length)];
                for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                    print(stdout,
                          QStringLiteral("%1\t%2\t%3\t%4").arg(it.key(), rows.text(0), rows.text(1)).arg(it.value()));
                any = any || !counts.isEmpty();
            }
            return any ? 1 : 0;
        },
        2);
}

// args: PROJECT OUTPUT.
int bibliography(const QStringList& args)
{
    return onProject(args[0], Access::Reads, [&](const jet::Database& project) {
        QString title = db::ReadTitle(project);
        // A project with an empty title falls back to its path as the title.
        if (title.isEmpty())
            title = args[0];
        try {
            sources::WriteBiblioFile(project, title, args[1]);
        } catch (const std::runtime_error& e) {
            return failed(QStringLiteral("%1 could not be written: %2").arg(args[1], QString::fromStdString(e.what())));
        }
        return done(QStringLiteral("Wrote %1.").arg(args[1]));
    });
}

// args: follow PROJECT FILE, or update PROJECT.
int followSources(const QStringList& args)
{
    // Both follow and update open the project for writing.
    return onProject(args[1], Access::Writes, [&](const jet::Database& project) {
        try {
            if (args[0] == QLatin1String("follow"))
                return done(sources::ReferenceUpdateText(args[2], sources::FollowReferenceFile(project, args[2])));
            const std::optional<QString> followed = db::FollowedFile(project);
            if (!followed)
                return failed(
                    QStringLiteral("%1 follows no reference file: give one with sources follow.").arg(args[1]));
            return done(sources::ReferenceUpdateText(*followed, *sources::UpdateFromReferenceFile(project)));
        } catch (const sources::SourceFileError& e) {
            // The message tells the user that a failed follow or update left the project
            // unchanged.
            return failed(QString::fromStdString(e.what()) + QStringLiteral(" Nothing was changed."));
        }
    });
}

// args: import|export PROJECT FILE (.bib, .ris or .json), follow PROJECT FILE, or update PROJECT.
int sources(const QStringList& args)
{
    // follow and update are sent on before the format check, since update has no FILE word.
    if ((args[0] == QLatin1String("follow") && args.size() == 3)
        || (args[0] == QLatin1String("update") && args.size() == 2))
        return followSources(args);
    const bool import = args[0] == QLatin1String("import");
    // args.value(2) gives an empty string when the word is absent, so the format lookup never
    // indexes past the list.
    const std::optional<sources::SourceFormat> format = sources::SourceFormatOf(args.value(2));
    if ((!import && args[0] != QLatin1String("export")) || !format || args.size() != 3)
        return usage(QStringLiteral(
            "sources needs import|export|follow PROJECT.tdb FILE.bib|FILE.ris|FILE.json, or update PROJECT.tdb"));
    // Export only reads the project; import opens it for writing.
    return onProject(args[1], import ? Access::Writes : Access::Reads, [&](const jet::Database& project) {
        try {
            if (!import)
                return done(QStringLiteral("%1 source(s) written to %2.")
                                .arg(sources::ExportSources(project, args[2], *format))
                                .arg(args[2]));
            const sources::SourceImport imported = sources::ImportSources(
                project, args[2], *format, terminalProgress(QStringLiteral("importing sources")));
            return done(QStringLiteral("%1 source(s) added, %2 of them under a new short name.")
                            .arg(imported.added)
                            .arg(imported.renamed));
        } catch (const sources::SourceFileError& e) {
            return failed(QString::fromStdString(e.what()));
        }
    });
}

// args: PROJECT OTHER, then the values of --dry-run, --take and --leave.
int merge(const QStringList& args)
{
    // Parses a comma list such as "3, 5,,8" into {3,5,8}; empty parts are skipped, an empty list
    // succeeds with nothing added, and any part that is not an integer makes the whole list fail.
    const auto numbers = [](const QString& list, QSet<int>& into) {
        for (const QString& n : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            into.insert(n.trimmed().toInt(&ok));
            if (!ok)
                return false;
        }
        return true;
    };
    QSet<int> take;
    QSet<int> leave;
    // The table lists --dry-run, --take and --leave in that order, so their values arrive as
    // args[2], args[3] and args[4].
    if (!numbers(args[3], take) || !numbers(args[4], leave))
        return usage(QStringLiteral("--take and --leave need the numbers that merge --dry-run shows, as 3,5,8"));
    // A dry run opens the project read-only, since it only reports the plan.
    return onProject(args[0], args[2].isEmpty() ? Access::Writes : Access::Reads, [&](const jet::Database& project) {
        try {
            const db::MergePlan plan = db::PlanMerge(project, args[1]);
            const QList<db::MergeItem>& items = plan.items;
            // A dry run, or a plan with no differences, only reports and applies nothing.
            if (!args[2].isEmpty() || items.isEmpty())
                return done(db::MergeReport(args[1], plan));
            // The numbers are 1-based positions in the plan, so with three items, 0 or 4 is
            // refused before anything is applied.
            for (const int n : take + leave) {
                if (n < 1 || n > items.size())
                    return usage(QStringLiteral("merge --dry-run shows no difference numbered %1").arg(n));
            }
            QSet<QString> taken;
            for (int i = 0; i < items.size(); ++i) {
                // An item is taken when the plan chose it and it was not left, or when it was
                // taken explicitly; a number given in both lists is therefore taken.
                if ((items[i].chosen && !leave.contains(i + 1)) || take.contains(i + 1))
                    taken.insert(items[i].id());
            }
            // Items are matched by id, so ApplyMerge keeps exactly the items collected above.
            const db::MergeResult result = db::ApplyMerge(
                project, args[1], [&taken](const db::MergeItem& item) { return taken.contains(item.id()); });
            return done(db::MergeResultText(args[1], result));
        } catch (const db::MergeError& e) {
            return failed(e.message());
        }
    });
}

// An option with its value ("--title TITLE"), or a flag without one ("--dry-run",
// whose value is "yes" when given).
struct Option {
    const char* name;
    // A required option missing from the command line makes runCommand stop with usage.
    bool required;
    bool flag = false;
    bool repeated = false; // its values given one a line
};

struct Command {
    const char* name;
    // minArgs and maxArgs count positional words only, not option names or their values.
    int minArgs;
    int maxArgs;
    std::vector<Option> options; // their values given to `run` after the other arguments, in this order
    std::function<int(const QStringList&)> run;
};

// The order of each command's options fixes where their values sit in args after the positionals.
const Command kCommands[] = {
    {"new", 1, 1, {{"--title", true}}, newProject},
    {"backup", 1, 1, {}, backup},
    {"compact", 1, 1, {}, compact},
    {"backups", 2, 3, {}, backups},
    {"repair", 1, 1, {}, repair},
    {"import-notes", 1, 2, {}, importNotes},
    {"export", 3, 3, {{"--only", false, false, true}}, exportFile},
    {"compile", 2, 2, {{"--style", true}, {"--reference-doc", false}, {"--only", false, false, true}}, compile},
    {"links", 3, 4, {}, links},
    {"search", 3, 3, {}, search},
    {"count", 1, 1, {{"--by-heading", false, true}}, count},
    {"spell", 1, 1, {{"--lang", false}}, spell},
    {"bibliography", 2, 2, {}, bibliography},
    {"sources", 2, 3, {}, sources},
    {"merge", 2, 2, {{"--dry-run", false, true}, {"--take", false}, {"--leave", false}}, merge},
};

const Command* findCommand(const QString& name)
{
    // A linear scan by exact name; a name not in the table gives nullptr.
    for (const Command& c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// A command's arguments: "--" ends the options, so that a file named "-x.tdb" can be
// given after it.
int runCommand(const Command& command, const QStringList& rest)
{
    QStringList args;
    QHash<QString, QStringList> values;
    bool options = true;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString& a = rest[i];
        // Each word is looked up among the options even after "--", but the options flag below
        // makes that lookup ignored there.
        const auto option = std::find_if(command.options.begin(), command.options.end(),
                                         [&a](const Option& o) { return a == QLatin1String(o.name); });
        // Only the first "--" ends the options; a later one is kept as a positional word.
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && option != command.options.end() && option->flag) {
            // A flag given twice stays "yes"; it never takes the next word as a value.
            values[a] = QStringList{QStringLiteral("yes")};
        } else if (options && option != command.options.end()) {
            // An option given as the last word, with no value after it, is refused.
            if (i + 1 == rest.size())
                return usage(QStringLiteral("%1 needs a value").arg(a));
            // The next word is taken as the value verbatim, so "--title -x" gives the title "-x".
            values[a] << rest[++i];
        } else if (options && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            return usage(QStringLiteral("unknown option for %1: %2").arg(QLatin1String(command.name), a));
        } else {
            args << a;
        }
    }
    // Counts are checked only after every word is sorted, so an unknown option is reported before
    // a wrong count.
    if (args.size() < command.minArgs || args.size() > command.maxArgs)
        return usage(QStringLiteral("wrong arguments for %1").arg(QLatin1String(command.name)));
    for (const Option& o : command.options) {
        const QString name = QLatin1String(o.name);
        if (o.required && !values.contains(name))
            return usage(QStringLiteral("%1 needs PROJECT.tdb %2 %3")
                             .arg(QLatin1String(command.name), name, name.mid(2).toUpper()));
        const QStringList given = values.value(name);
        // Repeated options join all their values with newlines; others keep only the last value,
        // so "--style a --style b" gives "b", and an absent option gives an empty string.
        args << (o.repeated ? given.join(QLatin1Char('\n')) : given.value(given.size() - 1));
    }
    return command.run(args);
}

// The one word a desktop start is given: a project's path, after "--" when it looks
// like an option.
std::optional<QString> singleWord(const QStringList& args)
{
    // "--" followed by one word takes that word even when it starts with a dash.
    if (args.size() == 2 && args[0] == QLatin1String("--"))
        return args[1];
    if (args.size() == 1 && !args[0].startsWith(QLatin1Char('-')))
        return args[0];
    return std::nullopt;
}

} // namespace

// Returns an empty string for a start with no arguments, a project's absolute path for a single
// word naming an existing file, and nullopt otherwise.
std::optional<QString> desktopProject(const QStringList& arguments)
{
    const QStringList args = arguments.mid(1);
    if (args.isEmpty())
        return QString();
    const std::optional<QString> word = singleWord(args);
    // A lone word matching a command name is never a project even if such a file exists; given
    // after "--" it can be.
    if (!word || (args.size() == 1 && findCommand(*word)) || !QFileInfo(*word).isFile())
        return std::nullopt;
    return QFileInfo(*word).absoluteFilePath();
}

int run(const QStringList& arguments)
{
    const QStringList args = arguments.mid(1);
    const QString first = args.value(0);
    // Help is printed straight to stdout and needs no other arguments.
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == QLatin1String("--version"))
        return done(QStringLiteral("Thesaro ME %1").arg(QStringLiteral(THESARO_VERSION)));
    // Only the first word is looked up as a command, and the words after it go to runCommand.
    if (const Command* command = findCommand(first)) {
        return runCommand(*command, args.mid(1));
    }
    // A single word that is neither a command gets its own message naming it.
    if (const std::optional<QString> word = singleWord(args))
        return usage(QStringLiteral("no such project file or command: %1").arg(*word));
    return usage(QStringLiteral("unknown arguments: %1").arg(args.join(QLatin1Char(' '))));
}

} // namespace cli

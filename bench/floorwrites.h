#pragma once

// The floors of the benchmarks that write, as SQLite alone does the same work; each
// returns 0 when it got through.
namespace sqlitealone {

// The rows of an essay or outline export (kind as the command line names it) written
// as the program writes their text.
int Export(const char* kind, const char* project, const char* output);
// The rows of a draft, the Notes' RTF included, written as they are.
int Draft(const char* project, const char* output);
// The rows of an expnotes file into Notes.
int Import(const char* file, const char* project);
// A Link between every two Sub-Headings whose Notes hold the phrase.
int GenerateLinks(const char* project, const char* phrase);

// The sources no longer in a reference file and cited by no Note deleted.
int UpdateSources(const char* project, const char* file);

// A copy of the project by the engine's online backup, then its quick check.
int Backup(const char* project, const char* copy);

} // namespace sqlitealone

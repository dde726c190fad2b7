#pragma once

#include "platform/jet/database.h"

#include <QString>
#include <cstdio>
#include <functional>
#include <optional>

// What every command of the command line does alike: its messages and exit status, its
// progress on a terminal, and opening its project.
namespace cli {

void print(FILE* stream, const QString& text);
// A message on standard output; status 0.
int done(const QString& message);
// A message on standard error; status 1.
int failed(const QString& message);
// The problem and the usage on standard error; status 2.
int usage(const QString& problem);
QString errorText(int number, const QString& description);

// A job's progress as one line on standard error, rewritten in place, when standard
// error is a terminal; nothing otherwise, so scripts and logs see only the outcome.
std::function<void(qint64, qint64)> terminalProgress(const QString& what);

// Refuses a command that writes to a project another device has open, by its lock.
std::optional<int> heldElsewhere(const QString& path);

enum class Access { Reads, Writes };

// Runs a job on an existing project, reporting the failures of opening and of the job
// itself as every command does, with exit status `failure`.
int onProject(const QString& path, Access access, const std::function<int(const jet::Database&)>& job, int failure = 1);

} // namespace cli

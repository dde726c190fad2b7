#pragma once

#include <QString>

// The Quick Start sample project: a finished little project about using Thesaro ME,
// installed with the program and copied to the writer's folder on first start.
// Both choosers know it by its file name, in any letter case.
namespace db {

inline const QString kQuickStartFile = QStringLiteral("Quick Start.tdb");

bool IsQuickStart(const QString& pathOrName);

// Copies the sample to the writer's folder unless that was done before (a sample
// the writer deleted is not brought back) or a file of that name is there.
void InstallQuickStart();

} // namespace db

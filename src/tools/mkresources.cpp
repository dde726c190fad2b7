// Makes the files the program reads from its folder:
//   thesaro-mkresources template OUT.ndb SCRIPT.sql...   the empty project every new project copies
//   thesaro-mkresources workgroup OUT.mda                 the accounts with their password hashes
//   thesaro-mkresources sound OUT.wav                     the chime played when a Link is made

#include "db/opening.h"
#include "platform/jet/jeterror.h"
#include "platform/jet/workgroup.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "thesaro-mkresources: %s\n", qPrintable(message));
    return 1;
}

int makeTemplate(const QString& out, const QStringList& scripts)
{
    QFile::remove(out);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(out).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        return fail(QStringLiteral("cannot create %1").arg(out));
    for (const QString& script : scripts) {
        QFile f(script);
        if (!f.open(QIODevice::ReadOnly))
            return sqlite3_close(db), fail(QStringLiteral("cannot read %1").arg(script));
        char* error = nullptr;
        if (sqlite3_exec(db, f.readAll().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString text = QString::fromUtf8(error);
            sqlite3_free(error);
            sqlite3_close(db);
            QFile::remove(out);
            return fail(QStringLiteral("%1: %2").arg(script, text));
        }
    }
    sqlite3_close(db);
    return 0;
}

int makeWorkgroup(const QString& out)
{
    try {
        // The built-in accounts' passwords are the program's own, the same in every copy: no
        // count of rounds protects a password everyone has, and every command that opens a
        // project would wait a twelfth of a second for it.
        jet::workgroup::create(out,
                               {{db::kOrdinaryAccount, db::defaultPassword(db::kOrdinaryAccount)},
                                {db::kAdminAccount, db::defaultPassword(db::kAdminAccount)}},
                               1);
    } catch (const jet::JetError& e) {
        return fail(e.description());
    }
    return 0;
}

// Two short bell tones, rising, with an exponential decay: 16-bit mono PCM.
int makeSound(const QString& out)
{
    constexpr int rate = 22050;
    const double tones[][3] = {{880.0, 0.0, 0.18}, {1318.5, 0.09, 0.30}}; // frequency, start, length
    const int total = int(rate * 0.40);
    QByteArray pcm(total * 2, '\0');
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < total; ++i) {
        const double t = double(i) / rate;
        double v = 0;
        for (const auto& tone : tones) {
            const double local = t - tone[1];
            if (local >= 0 && local < tone[2])
                v += 0.35 * std::sin(2 * M_PI * tone[0] * local) * std::exp(-local * 14.0);
        }
        samples[i] = qToLittleEndian(qint16(std::clamp(v, -1.0, 1.0) * 32767));
    }
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("cannot write %1").arg(out));
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + pcm.size());
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(pcm.size());
    s.writeRawData(pcm.constData(), pcm.size());
    return f.error() == QFile::NoError ? 0 : fail(QStringLiteral("cannot write %1").arg(out));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args[0] == QLatin1String("template"))
        return makeTemplate(args[1], args.mid(2));
    if (args.size() == 2 && args[0] == QLatin1String("workgroup"))
        return makeWorkgroup(args[1]);
    if (args.size() == 2 && args[0] == QLatin1String("sound"))
        return makeSound(args[1]);
    return fail(QStringLiteral("usage: template OUT SCRIPT... | workgroup OUT | sound OUT"));
}

// The photometric document's saving helpers: the text export of a table of 10,000 rows by 20
// columns into a file (goal: under 2 s), and the automatic save's search for the day's next free
// name in a data folder of 1,000 files (goal: under 100 ms).
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoTextExport.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cfloat>

namespace {

void TextExport10000x20(benchmark::State& state)
{
    QTemporaryDir dir;
    Photometric::TextExportTable table;
    for (int c = 0; c < 20; ++c)
        table.columns << QStringLiteral("Column %1").arg(c);
    for (int r = 0; r < 10000; ++r)
        table.rows << QStringLiteral("U%1").arg(r);
    table.cell = [](const QString& row, const QString& column) {
        if (column.endsWith(u'0'))
            return Platform::Com::Variant::fromString(row);
        if (column.endsWith(u'9'))
            return Platform::Com::Variant::fromDouble(DBL_MAX);
        return Platform::Com::Variant::fromDouble(0.001 * row.size() * column.size());
    };
    Photometric::TextExportFormat format;
    format.locale = QLocale(QLocale::German, QLocale::Germany);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("table.txt"));
    for (auto _ : state) {
        if (!Photometric::SaveTableText(path, table, format))
            state.SkipWithError("the table was not written");
    }
}
BENCHMARK(TextExport10000x20)->Unit(benchmark::kMillisecond);

void AutoSaveNameIn1000Files(benchmark::State& state)
{
    QTemporaryDir dir;
    const QDate today = QDate::currentDate();
    const QString stem = today.toString(QStringLiteral("yyMMdd"));
    // 998 of the day's names taken and two other files: the search ends on 999.
    for (int i = 1; i <= 998; ++i) {
        QFile file(
            QDir(dir.path()).filePath(QStringLiteral("%1 %2.pho").arg(stem).arg(i, 3, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
    }
    for (const char* other : {"other.pho", "notes.txt"}) {
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(other)));
        file.open(QIODevice::WriteOnly);
    }
    for (auto _ : state) {
        const QString name = Photometric::FindAutoSaveName(dir.path(), today, QStringLiteral("pho"));
        if (!name.endsWith(QStringLiteral(" 999.pho")))
            state.SkipWithError("the free name was not found");
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(AutoSaveNameIn1000Files)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

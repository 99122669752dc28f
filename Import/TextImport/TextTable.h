// The lines of a text file and the points read from them with the wizard's choices. No widgets:
// numbers are read with the chosen decimal mark, never with the user's locale.
#pragma once

#include "Import/TextImport/ImportSettings.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace TextImport {

// The most bytes a file to import may have.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// The file's lines (UTF-8, or the legacy code page when it is not UTF-8), without line ends.
// False, with error set, when the file cannot be read or is larger than kMaxFileBytes.
bool readLines(const QString& path, QStringList& lines, QString& error);

// The fields of one line; with a tab, comma or semicolon a field in double quotes may hold the
// delimiter ("" inside is one quote).
QStringList splitFields(const QString& line, Delimiter delimiter);

// One number written with the decimal mark; false for anything else (grouping, exponent with the
// other mark, text, infinity, NaN).
bool parseNumber(const QString& field, QChar decimalMark, double& value);

struct Points {
    std::vector<double> x, y;
    bool ok = false;
    int errorLine = 0; // 1-based line of the file that could not be read
    QString error;     // what was wrong with it
};

// The points of the lines from the first data line on; blank lines are skipped.
Points readPoints(const QStringList& lines, const ImportSettings& settings);

// The choices the wizard proposes for a file: the kept ones, with the delimiter and the first
// data line taken from the file when a delimiter splits its lines into at least two numbers with
// the kept decimal mark (the first such line, so that a heading line is skipped).
ImportSettings proposeSettings(const QStringList& lines, const ImportSettings& kept);

} // namespace TextImport

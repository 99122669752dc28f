// The text export of a photometric table: a header line of the column names, then one line per
// row, each value written by its type. Texts stand between qualifiers with the qualifier doubled
// inside them, numbers carry the table's decimals in the given number format, and a missing value
// (the tables' largest float or double) writes nothing at all. The file is written whole or not at
// all.
#pragma once

#include "Platform/Com/Automation.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace Photometric {

struct TextExportFormat {
    QString delimiter = QStringLiteral(",");
    QString qualifier = QStringLiteral("\"");
    int decimals = 3;
    QLocale locale;
    QString trueText = QStringLiteral("true"), falseText = QStringLiteral("false");
};

// What a table hands to the export: its columns (the excluded one already left out), its row ids
// and one cell's value by row id and column name.
struct TextExportTable {
    QStringList columns;
    QStringList rows;
    std::function<Platform::Com::Variant(const QString& row, const QString& column)> cell;
};

// The text between qualifiers, a qualifier inside doubled.
QString QualifiedText(const QString& text, const QString& qualifier);
// One value as the export writes it (empty for a missing value or a type it does not write).
QString ExportValueText(const VARIANT& value, const TextExportFormat& format);
// Writes the table into the device; progress gets 0..100 as the values go. False when a write fails.
bool WriteTableText(const TextExportTable& table, const TextExportFormat& format, QIODevice& device,
                    const std::function<void(int)>& progress = {});
// The same into a new file at path, which replaces the old one only when written whole; false
// (the old file untouched) otherwise.
bool SaveTableText(const QString& path, const TextExportTable& table, const TextExportFormat& format,
                   const std::function<void(int)>& progress = {});

} // namespace Photometric

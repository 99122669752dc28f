/*
 * Turns a table of typed cells into delimited UTF-8 text. SaveTableText opens the target and hands
 * it to WriteTableText, which writes the header and then asks the table's cell function for one
 * value at a time. ExportValueText turns that value into text by its variant type, and
 * QualifiedText quotes column names, strings and booleans alike. A write that reports an error
 * ends the export at once.
 */
#include "Spectro/Photometric/Document/PhotoTextExport.h"

#include "Platform/Base/UserData.h"

#include <QIODevice>
#include <QSaveFile>

#include <cfloat>

namespace Photometric {

QString QualifiedText(const QString& text, const QString& qualifier)
{
    if (qualifier.isEmpty())
        return text;
    QString inner = text;
    // Doubling comes before the wrapping, or the outer qualifiers would be doubled too: with " as
    // the qualifier, 5" tube becomes "5"" tube".
    inner.replace(qualifier, qualifier + qualifier);
    return qualifier + inner + qualifier;
}

QString ExportValueText(const VARIANT& value, const TextExportFormat& format)
{
    const auto number = [&](double v) {
        // A delimited file carries no digit grouping: a reader would take it for delimiters.
        QLocale locale = format.locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return locale.toString(v, 'f', format.decimals);
    };
    switch (value.vt) {
    case VT_I2:
        return QString::number(value.iVal);
    case VT_I4:
        return QString::number(value.lVal);
    case VT_R4:
        // Each width has its own marker for a missing value: FLT_MAX widened to double is far
        // below DBL_MAX, so one shared test against DBL_MAX would print it as a number.
        return value.fltVal == FLT_MAX ? QString() : number(double(value.fltVal));
    case VT_R8:
        return value.dblVal == DBL_MAX ? QString() : number(value.dblVal);
    case VT_BSTR:
        return QualifiedText(QStringFromBSTR(value.bstrVal), format.qualifier);
    case VT_BOOL:
        return QualifiedText(value.boolVal ? format.trueText : format.falseText, format.qualifier);
    default:
        return {};
    }
}

bool WriteTableText(const TextExportTable& table, const TextExportFormat& format, QIODevice& device,
                    const std::function<void(int)>& progress)
{
    const TextExportFormat& local = format;
    QString line;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        if (c)
            line += local.delimiter;
        line += QualifiedText(table.columns.at(c), local.qualifier);
    }
    line += u'\n';
    if (device.write(line.toUtf8()) < 0)
        return false;
    const qint64 total = qint64(table.rows.size()) * table.columns.size();
    qint64 done = 0;
    int reported = -1;
    for (const QString& row : table.rows) {
        line.clear();
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            if (c)
                line += local.delimiter;
            if (table.cell)
                line += ExportValueText(table.cell(row, table.columns.at(c)), local);
            ++done;
            // Whole percent, rounded down and reported when it changes: 2 rows of 3 columns give
            // 16, 33, 50, 66, 83, 100.
            const int percent = total ? int(done * 100 / total) : 100;
            if (progress && percent != reported)
                progress(reported = percent);
        }
        line += u'\n';
        if (device.write(line.toUtf8()) < 0)
            return false;
    }
    return true;
}

bool SaveTableText(const QString& path, const TextExportTable& table, const TextExportFormat& format,
                   const std::function<void(int)>& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    Platform::makeFilePrivate(file, path);
    if (!WriteTableText(table, format, file, progress)) {
        file.cancelWriting();
        return false;
    }
    // QSaveFile has collected the text in a temporary file until here; commit moves it over path,
    // and fails if an earlier write did.
    return file.commit();
}

} // namespace Photometric

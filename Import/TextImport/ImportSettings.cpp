/*
 * Keeps the import choices as DWORD values under a registry key. Loading starts from the defaults
 * of ImportSettings and replaces only those values that pass a range check, so damaged or missing
 * entries cannot reach the wizard. Saving writes the same value names back.
 */
#include "Import/TextImport/ImportSettings.h"

namespace TextImport {

namespace {

// These names are the stored format: renaming one makes loadSettings miss the values already kept
// and fall back to the default.
const QString kDelimiterValue = QStringLiteral("Delimiter");
const QString kFirstLineValue = QStringLiteral("FirstDataLine");
const QString kDecimalValue = QStringLiteral("DecimalComma");
const QString kXColumnValue = QStringLiteral("XColumn");
const QString kYColumnValue = QStringLiteral("YColumn");
const QString kModeValue = QStringLiteral("MeasMode");

// A DWORD value inside [low, high], or nothing.
bool rangedValue(const Platform::Registry::Key& key, const QString& name, int low, int high, int& out)
{
    DWORD value = 0;
    // The comparison is unsigned and comes before the cast, so 0xFFFFFFFF is rejected as too large
    // rather than becoming -1. On failure out is untouched, which lets callers pass a field that
    // already holds its default.
    if (key.queryDWord(name, value) != ERROR_SUCCESS || value < DWORD(low) || value > DWORD(high))
        return false;
    out = int(value);
    return true;
}

} // namespace

QString delimiterName(Delimiter delimiter)
{
    switch (delimiter) {
    case Delimiter::Tab:
        return QStringLiteral("Tab");
    case Delimiter::Comma:
        return QStringLiteral("Comma");
    case Delimiter::Semicolon:
        return QStringLiteral("Semicolon");
    case Delimiter::Blanks:
        return QStringLiteral("Blanks");
    }
    return QString();
}

ImportSettings loadSettings(const Platform::Registry::Key& key)
{
    ImportSettings settings;
    if (!key.isOpen())
        return settings;
    int value = 0;
    if (rangedValue(key, kDelimiterValue, 0, kDelimiterCount - 1, value))
        settings.delimiter = Delimiter(value);
    // The file is not known here, so the upper bound only keeps the number well inside an int.
    rangedValue(key, kFirstLineValue, 1, 1 << 30, settings.firstDataLine);
    if (rangedValue(key, kDecimalValue, 0, 1, value))
        settings.decimalMark = value ? u',' : u'.';
    rangedValue(key, kXColumnValue, 1, kMaxColumn, settings.xColumn);
    rangedValue(key, kYColumnValue, 1, kMaxColumn, settings.yColumn);
    rangedValue(key, kModeValue, kFirstMode, kLastMode, settings.measMode);
    return settings;
}

bool saveSettings(const Platform::Registry::Key& key, const ImportSettings& settings)
{
    if (!key.isOpen())
        return false;
    // The chain stops at the first value that fails; those before it stay written. The name text
    // is left out on purpose.
    return key.setDWord(kDelimiterValue, DWORD(settings.delimiter)) == ERROR_SUCCESS &&
           key.setDWord(kFirstLineValue, DWORD(settings.firstDataLine)) == ERROR_SUCCESS &&
           key.setDWord(kDecimalValue, settings.decimalMark == u',' ? 1 : 0) == ERROR_SUCCESS &&
           key.setDWord(kXColumnValue, DWORD(settings.xColumn)) == ERROR_SUCCESS &&
           key.setDWord(kYColumnValue, DWORD(settings.yColumn)) == ERROR_SUCCESS &&
           key.setDWord(kModeValue, DWORD(settings.measMode)) == ERROR_SUCCESS;
}

} // namespace TextImport

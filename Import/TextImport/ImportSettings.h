// The choices of the text import wizard and where they are kept between imports.
#pragma once

#include "Platform/Registry/Registry.h"

#include <QChar>
#include <QString>

namespace TextImport {

enum class Delimiter { Tab = 0, Comma = 1, Semicolon = 2, Blanks = 3 };
inline constexpr int kDelimiterCount = 4;
inline constexpr int kFirstMode = 1; // transmittance
inline constexpr int kLastMode = 5;  // intensity
inline constexpr int kMaxColumn = 256;

struct ImportSettings {
    Delimiter delimiter = Delimiter::Tab;
    int firstDataLine = 1;    // 1-based line of the file
    QChar decimalMark = u'.'; // '.' or ','
    int xColumn = 1;          // 1-based
    int yColumn = 2;
    int measMode = 2; // 1 transmittance .. 5 intensity
    QString nameText; // free text; not kept

    bool operator==(const ImportSettings&) const = default;
};

// The English name of a delimiter ("Tab", "Comma", ...).
QString delimiterName(Delimiter delimiter);

// The kept choices under key; a value that is missing or out of range keeps its default.
ImportSettings loadSettings(const Platform::Registry::Key& key);
// False when the key is not open or refuses the values.
bool saveSettings(const Platform::Registry::Key& key, const ImportSettings& settings);

} // namespace TextImport

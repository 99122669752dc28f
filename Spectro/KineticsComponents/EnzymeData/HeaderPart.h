// A header as read from a stream, before it is applied to a data set.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace EnzymeData {

struct HeaderPart {
    QString name;
    TevUtil::CIntlDateTime time;
    QString text1, text2, text3;
    std::optional<int> userNumber; // unset: keep the set's own
    int dataState = 0;
    // The items after the data state: read (current files), given their defaults (older files)
    // or left alone (newer files).
    enum class Rest { read, defaults, keep } rest = Rest::keep;
    int ownerFlag = 0;
    QString softwareName, softwareVersion, textA, textB;
    QStringList keys, values;
};

} // namespace EnzymeData

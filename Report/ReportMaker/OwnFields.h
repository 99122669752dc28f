// The texts of the report generator's own text fields (page numbers, dates, version, file name),
// from what the report document knows. The document produces them for the module's field client.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QDateTime>
#include <QString>

namespace ReportMaker {

struct COwnFieldFacts {
    int currentPage = 1;  // the page shown in the layout view
    int printingPage = 1; // the page being printed or previewed
    bool printingOrPreview = false;
    int pageCount = 0;
    QDateTime now; // the print date and time
    QDateTime created, modified;
    QString path;    // the document's path; empty: never saved
    QString version; // the library's product version; empty: none
};

// The text of own field number `field` (0 to 11); any other number leaves the text as it is.
// Always TRUE.
ORVEXA_EXPORT BOOL OwnFieldText(int field, const COwnFieldFacts& facts, QString* text);

// The product version of the report generator library, empty when it has none.
ORVEXA_EXPORT QString ReportGeneratorVersion();

} // namespace ReportMaker

#include "Spectro/Photometric/Document/ReadingStrings.h"

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kReadingStrings[] = {
#include "Spectro/Photometric/Document/ReadingStrings.table.inc"
};

} // namespace

QString readingString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricReading"),
                                                             kReadingStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

QString readingString(UINT id, const QString& value)
{
    return TevUtil::FormatTextOf(readingString(id), value);
}

} // namespace Photometric

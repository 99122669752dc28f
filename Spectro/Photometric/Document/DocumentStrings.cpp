/*
 * Looks up a document text by id, first through photometricString and then, when that gives an
 * empty text, in the table compiled in here. The formatting overload uses the same lookup, so a
 * replaced text must keep its placeholder.
 */
#include "Spectro/Photometric/Document/DocumentStrings.h"

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kDocumentStrings[] = {
#include "Spectro/Photometric/Document/DocumentStrings.table.inc"
};

} // namespace

QString documentString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricDocument"),
                                                             kDocumentStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

QString documentString(UINT id, const QString& value)
{
    return TevUtil::FormatTextOf(documentString(id), value);
}

} // namespace Photometric

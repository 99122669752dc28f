/*
 * Looks a text up by id in three places: the library's strings, then the table built in here, and
 * last the document's strings. The first text that is not empty wins, and the result is empty when
 * none has one. The second form fills a value into it.
 */
#include "Spectro/Photometric/Document/CommandStrings.h"

#include "Common/TevUtil/TextFormat.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

namespace {

const OrvexaStringEntry kCommandStrings[] = {
#include "Spectro/Photometric/Document/CommandStrings.table.inc"
};

} // namespace

QString commandString(UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricCommands"),
                                                             kCommandStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text.isEmpty() ? documentString(id) : text;
}

QString commandString(UINT id, const QString& value)
{
    return TevUtil::FormatTextOf(commandString(id), value);
}

} // namespace Photometric

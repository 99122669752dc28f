#include "Spectro/Spectrum/Document/DocumentStrings.h"

#include "Common/TevUtil/FillText.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

// The texts are in the module's string table (SpectrumStrings.cpp), which its language library
// replaces as a whole.
QString documentString(UINT id)
{
    return spectrumString(id);
}

QString documentString(UINT id, const QString& fill)
{
    return TevUtil::FillFirst(documentString(id), fill);
}

int documentMessage(UINT id, UINT style, const QString& text)
{
    TevUtil::Message message;
    message.text = text.isEmpty() ? documentString(id) : text;
    message.style = style;
    message.id = id;
    return TevUtil::messageService().show(message);
}

} // namespace Spectrum

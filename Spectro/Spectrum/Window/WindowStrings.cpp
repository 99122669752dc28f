#include "Spectro/Spectrum/Window/WindowStrings.h"

#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

QString windowString(UINT id)
{
    return spectrumString(id);
}

QString windowString(UINT id, const QString& fill)
{
    QString text = windowString(id);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, fill);
    return text;
}

} // namespace Spectrum

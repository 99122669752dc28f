#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"

#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

QList<DateTimeButton> SpectrumDateTimeButtons()
{
    QList<DateTimeButton> buttons;
    for (UINT id : {UINT(ID_INSERT_TIME), UINT(ID_INSERT_DATE)}) {
        // The string holds the button's text, then its tool-tip after a line feed.
        const QStringList parts = spectrumString(id).split(u'\n');
        buttons.append({id, id == ID_INSERT_DATE, parts.value(0), parts.value(1, parts.value(0)),
                        id == ID_INSERT_TIME ? kTimeKey : kDateKey});
    }
    return buttons;
}

} // namespace Spectrum

/*
 * Serves the measurement texts from a table compiled into the program: one function hands out the
 * resource module, the other looks up a single text in it by id.
 */
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/ModuleFramework/DialogTextId.h"

namespace Kinetics {

namespace {

using Spectrum::dialogTextId;

const OrvexaStringEntry kMeasureStrings[] = {
#include "Spectro/Kinetics/Measurement/MeasureStrings.table.inc"
};

} // namespace

Platform::Resources::ResourceHandle KineticsMeasureStrings()
{
    // Built on the first call and kept until the program ends, so the returned handle stays valid
    // for callers that hold it.
    static const Platform::Resources::ResourceModule module(QStringLiteral("kineticsmeasure"),
                                                            kMeasureStrings);
    return &module;
}

QString KineticsMeasureText(UINT id)
{
    QString out;
    Platform::Resources::loadComponentString(KineticsMeasureStrings(), id, out);
    return out;
}

} // namespace Kinetics

/*
 * Tells drawing code whether a paint device is a printer and whether it shows colour.
 * PlotDevice::of gathers both answers; a null device counts as a colour device that is not
 * printing.
 */
#include "Spectro/PhotometricsComponents/GraphWin/PlotDevice.h"

#include <QImage>
#include <QPaintDevice>
#include <QPrinter>

namespace GraphWin {

bool IsColorDevice(const QPaintDevice* device)
{
    if (!device)
        return true;
    switch (device->devType()) {
    case QInternal::Image: {
        const auto format = static_cast<const QImage*>(device)->format();
        return format != QImage::Format_Mono && format != QImage::Format_MonoLSB;
    }
    case QInternal::Printer:
        return static_cast<const QPrinter*>(device)->colorMode() == QPrinter::Color;
    default:
        // Other devices are judged by depth, one bit per pixel being monochrome.
        return device->depth() > 1;
    }
}

PlotDevice PlotDevice::of(const QPaintDevice* device)
{
    PlotDevice d;
    d.device = device;
    d.printing = device && device->devType() == QInternal::Printer;
    d.color = IsColorDevice(device);
    return d;
}

} // namespace GraphWin

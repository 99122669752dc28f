/*
 * Translates between the device-mode fields a report stores and Qt's page sizes and printers, and
 * lists the printers a job can go to. ApplyDevMode carries names and fields into a QPrinter before
 * a job, and ReadPrinterSettings brings the choices made on it back into fields. Both directions
 * share one duplex table and the pair PageSizeOf and SetPaper. InstalledPrinters asks the provider
 * kept in a function-local static and falls back to SystemPrinters while that is empty.
 */
#include "Report/ReportMaker/PrinterSettings.h"

#include <QPrinterInfo>

#include <cmath>

namespace ReportMaker {

namespace {

// Tenths of a millimetre as the 16-bit field holds them.
qint16 tenthsOfMillimetre(qreal millimetres)
{
    // Clamped before the cast, because a larger value would not fit 16 bits: 215.9 mm gives 2159,
    // while 4000 mm stops at 32767.
    return qint16(qBound<qreal>(0, std::round(millimetres * 10), 32767));
}

struct DuplexCode {
    qint16 code;
    QPrinter::DuplexMode mode;
};
// Searched by code when writing to a printer and by mode when reading from one. A value without a
// row, such as QPrinter::DuplexAuto, matches nothing, so the target keeps what it had.
const DuplexCode kDuplexCodes[] = {
    {1, QPrinter::DuplexNone},
    {2, QPrinter::DuplexLongSide},
    {3, QPrinter::DuplexShortSide},
};

PrinterProvider& provider()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static PrinterProvider current;
    return current;
}

// The settings a system printer starts jobs with: its own paper, duplex and colour.
CPrinterSettings settingsOf(const QPrinterInfo& info)
{
    CPrinterSettings s;
    const QPageSize size = info.defaultPageSize();
    // A printer that reports no valid size keeps the Letter fields of a new CPrinterSettings.
    if (size.isValid())
        SetPaper(s, size);
    for (const DuplexCode& d : kDuplexCodes)
        if (d.mode == info.defaultDuplexMode())
            s.duplex = d.code;
    s.color = info.defaultColorMode() == QPrinter::Color ? 2 : 1;
    return s;
}

} // namespace

QPageSize PageSizeOf(const CPrinterSettings& settings)
{
    if (settings.paperSize > 0) {
        // Qt answers Custom both for codes it does not know and for kPaperCustom, so both fall
        // through to the stored width and length. With 1000 by 2000 the page is 100 x 200 mm; if
        // either is zero or negative, Letter is used.
        const QPageSize::PageSizeId id = QPageSize::id(int(settings.paperSize));
        if (id != QPageSize::Custom)
            return QPageSize(id);
        if (settings.paperWidth > 0 && settings.paperLength > 0)
            return QPageSize(QSizeF(settings.paperWidth / 10.0, settings.paperLength / 10.0),
                             QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    return QPageSize(QPageSize::Letter);
}

void SetPaper(CPrinterSettings& settings, const QPageSize& size)
{
    const int code = size.windowsId();
    // Qt gives 0 for a size without a platform code; such a size is stored as kPaperCustom and
    // lives only in the two lengths below.
    settings.paperSize = code > 0 && code < kPaperCustom ? qint16(code) : kPaperCustom;
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // The shorter side becomes the width, whichever way the size was defined: 279.4 x 215.9 mm is
    // stored as width 2159 and length 2794. Orientation is a field of its own.
    settings.paperWidth = tenthsOfMillimetre(qMin(mm.width(), mm.height()));
    settings.paperLength = tenthsOfMillimetre(qMax(mm.width(), mm.height()));
}

const std::vector<qint16>& OfferedPaperCodes()
{
    // Letter, Legal, Executive, Tabloid, A3, A4, A5, A6, JIS B4, JIS B5, ISO B5 envelope, C5, DL,
    // Com-10.
    static const std::vector<qint16> codes{1, 5, 7, 3, 8, 9, 11, 70, 12, 13, 34, 28, 27, 20};
    return codes;
}

CPrinterNames PdfPrinterNames()
{
    return {QStringLiteral("Orvexa"), QStringLiteral("PDF"), QString(), 0};
}

bool IsPdfPrinter(const CPrinterNames& names)
{
    return names.SameNames(PdfPrinterNames());
}

void ApplyDevMode(QPrinter& printer, const std::optional<CPrinterNames>& names,
                  const std::optional<CPrinterSettings>& settings)
{
    // Qt's printer list is asked on each call, so a printer removed since the configuration was
    // made turns into PDF output here.
    if (!names || IsPdfPrinter(*names) || !QPrinterInfo::availablePrinterNames().contains(names->device))
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(names->device);
    if (!settings)
        return;
    const CPrinterSettings& s = *settings;
    printer.setPageSize(PageSizeOf(s));
    printer.setPageOrientation(s.orientation == kOrientationLandscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    printer.setCopyCount(s.copies > 0 ? s.copies : 1);
    printer.setCollateCopies(s.collate != 0);
    for (const DuplexCode& d : kDuplexCodes)
        if (d.code == s.duplex)
            printer.setDuplex(d.mode);
    if (s.color == 1 || s.color == 2)
        printer.setColorMode(s.color == 2 ? QPrinter::Color : QPrinter::GrayScale);
    // The named qualities are negative, such as the initial -4, and leave the printer's resolution
    // alone.
    if (s.printQuality > 0)
        printer.setResolution(s.printQuality);
}

CPrinterSettings ReadPrinterSettings(const QPrinter& printer, CPrinterSettings s)
{
    const QPageLayout layout = printer.pageLayout();
    // Fields that are not assigned here, such as scale and printQuality, keep the values of the
    // settings passed in.
    s.orientation = layout.orientation() == QPageLayout::Landscape ? kOrientationLandscape : 1;
    SetPaper(s, layout.pageSize());
    s.copies = qint16(qBound(1, printer.copyCount(), 32767));
    s.collate = printer.collateCopies() ? 1 : 0;
    for (const DuplexCode& d : kDuplexCodes)
        if (d.mode == printer.duplex())
            s.duplex = d.code;
    s.color = printer.colorMode() == QPrinter::Color ? 2 : 1;
    return s;
}

const CInstalledPrinter* CPrinterList::Default() const
{
    return defaultPrinter >= 0 && size_t(defaultPrinter) < printers.size() ? &printers[size_t(defaultPrinter)]
                                                                           : nullptr;
}

const CInstalledPrinter* CPrinterList::Find(const QString& device) const
{
    for (const CInstalledPrinter& p : printers)
        if (p.names.device == device)
            return &p;
    return nullptr;
}

CPrinterList SystemPrinters()
{
    CPrinterList list;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        // The index is taken before the push, so it is the position this printer is about to get.
        if (info.printerName() == defaultName)
            list.defaultPrinter = int(list.printers.size());
        list.printers.push_back({{QString(), info.printerName(), QString(), 0}, settingsOf(info)});
    }
    // Without a system default the index points at "PDF", which is pushed next. With two system
    // printers and no default it is 2. The list is therefore never empty and its default index is
    // always valid.
    if (list.defaultPrinter < 0)
        list.defaultPrinter = int(list.printers.size());
    list.printers.push_back({PdfPrinterNames(), CPrinterSettings{}});
    // The default printer's names carry the default flag, as the system hands them out.
    list.printers[size_t(list.defaultPrinter)].names.isDefault = 1;
    return list;
}

CPrinterList InstalledPrinters()
{
    return provider() ? provider()() : SystemPrinters();
}

PrinterProvider SetPrinterProvider(PrinterProvider next)
{
    // The old provider is moved out before the new one goes in, so a caller can hand it back later
    // to restore it.
    PrinterProvider before = std::move(provider());
    provider() = std::move(next);
    return before;
}

} // namespace ReportMaker

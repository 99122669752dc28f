// The printer of a report and its settings as values: CPrinterNames (driver, device and port
// names with the default flag) and CPrinterSettings (the device-mode fields the report keeps),
// how they become a print job's QPrinter, and which printers the machine offers.
//
// Every field keeps the width and meaning of the platform's device mode, because the registry and
// report files store them. Printers are the system's printers as Qt finds them (device name =
// printer name, driver and port empty) and the pseudo-printer "PDF" (driver "Orvexa"), which writes
// PDF files; the list comes from one replaceable provider, so tests choose the printers a machine
// has.
#pragma once

#include "Platform/Base/Export.h"

#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace ReportMaker {

struct CPrinterNames {
    QString driver, device, port;
    quint16 isDefault = 0; // the default flag of the names a job gets

    // The three names alike (the flag aside).
    bool SameNames(const CPrinterNames& other) const
    {
        return driver == other.driver && device == other.device && port == other.port;
    }
    bool operator==(const CPrinterNames&) const = default;
};

// Device-mode fields; a new value holds what a report starts with (Letter, portrait, one copy).
struct CPrinterSettings {
    qint16 orientation = 1;    // 1 portrait, 2 landscape
    qint16 paperSize = 1;      // paper code (kPaperCustom: the length and width below)
    qint16 paperLength = 2794; // tenths of a millimetre
    qint16 paperWidth = 2159;
    qint16 scale = 100; // percent; stored only
    qint16 copies = 1;
    qint16 printQuality = -4; // negative: a named quality (-4 high); positive: dots per inch
    qint16 color = 1;         // 1 monochrome, 2 colour
    qint16 duplex = 1;        // 1 simplex, 2 long side (vertical), 3 short side (horizontal)
    qint16 collate = 1;
    quint32 mediaType = 1;  // stored only
    quint32 icmMethod = 1;  // colour-matching method: kept in memory only, never stored
    quint32 icmIntent = 3;  // stored only
    quint32 ditherType = 1; // stored only

    bool operator==(const CPrinterSettings&) const = default;
};

inline constexpr qint16 kPaperCustom = 256;
inline constexpr qint16 kOrientationLandscape = 2;

// The page size of a paper code: the platform's paper codes Qt knows (1 Letter, 5 Legal, 8 A3,
// 9 A4, 11 A5, 13 B5 ...); kPaperCustom and unknown codes the settings' length and width; Letter
// for a code or size no printer takes (0 from a missing registry value).
ORVEXA_EXPORT QPageSize PageSizeOf(const CPrinterSettings& settings);
// The paper code, length and width (tenths of a millimetre, portrait) of a page size.
ORVEXA_EXPORT void SetPaper(CPrinterSettings& settings, const QPageSize& size);
// The paper codes the page-setup dialog offers, in its order.
ORVEXA_EXPORT const std::vector<qint16>& OfferedPaperCodes();

// The pseudo-printer that writes PDF files.
ORVEXA_EXPORT CPrinterNames PdfPrinterNames();
ORVEXA_EXPORT bool IsPdfPrinter(const CPrinterNames& names);

// Makes printer print on the named printer (PDF for "PDF" and for a printer Qt does not have) with
// the settings. Orientation, paper, copies, collation, duplex, colour and a positive quality (as
// the resolution) reach the printer; a value no printer takes gives Letter or one copy. Without
// settings the printer keeps its own.
ORVEXA_EXPORT void ApplyDevMode(QPrinter& printer, const std::optional<CPrinterNames>& names,
                                const std::optional<CPrinterSettings>& settings);
// What a print dialog chose on printer, over base.
ORVEXA_EXPORT CPrinterSettings ReadPrinterSettings(const QPrinter& printer, CPrinterSettings base);

// A printer of the machine with the settings it starts jobs with.
struct CInstalledPrinter {
    CPrinterNames names;
    CPrinterSettings settings;
};

struct CPrinterList {
    std::vector<CInstalledPrinter> printers;
    int defaultPrinter = -1; // index; -1: none

    const CInstalledPrinter* Default() const;
    const CInstalledPrinter* Find(const QString& device) const;
};

// The system's printers and "PDF", which is the default when the system has none.
ORVEXA_EXPORT CPrinterList SystemPrinters();
// The printers of the current provider (the system's unless replaced).
ORVEXA_EXPORT CPrinterList InstalledPrinters();
using PrinterProvider = std::function<CPrinterList()>;
// Replaces the provider (an empty one restores the system's); returns the one before.
ORVEXA_EXPORT PrinterProvider SetPrinterProvider(PrinterProvider provider);

} // namespace ReportMaker

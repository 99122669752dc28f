// CPrinterCfg: the printer configuration every report document owns: the printer (names and
// device mode), the paper size and margins the layout draws and prints with, and the device-mode
// fields. It starts from the default printer, is kept per user under the report generator's key
// ("Default Printer") and per report file in the stream "PrinterCfg", and hands every print job a
// fresh printer built from it. While silent mode is on, no registry value is read or written.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Storage/Storage.h"
#include "Report/ReportMaker/PrinterSettings.h"

#include <QMargins>
#include <QSize>
#include <QString>

#include <optional>

class CArchive;

namespace ReportMaker {

// The name of the configuration's stream in a report file's root storage.
inline constexpr char kPrinterCfgStream[] = "PrinterCfg";
// The subkey of the report generator's key that holds the last settings used.
inline constexpr char kDefaultPrinterKey[] = "Default Printer";

// Lengths in twips: the report's paper (8.5 x 11 inches) and margins (a quarter inch).
inline constexpr int kDefaultPaperWidth = 12240;
inline constexpr int kDefaultPaperHeight = 15840;
inline constexpr int kDefaultMargin = 360;

// Margins, paper, printer and device mode: what page setup changes and its undo puts back.
struct CPageSetupState {
    QMargins margins;
    QSize paper;
    std::optional<CPrinterNames> names;
    std::optional<CPrinterSettings> devMode;
    bool operator==(const CPageSetupState&) const = default;
};

// What the configuration asks of the document that owns it.
class CPrinterCfgSite {
public:
    virtual ~CPrinterCfgSite() = default;
    // Redraws every view of the document.
    virtual void UpdateAllViews() = 0;
};

class ORVEXA_EXPORT CPrinterCfg {
public:
    // Starts from the default printer (its names and device mode) with Letter paper and
    // quarter-inch margins; without one, there is no printer. The site may be null.
    explicit CPrinterCfg(CPrinterCfgSite* doc);
    CPrinterCfg(const CPrinterCfg&) = delete;
    CPrinterCfg& operator=(const CPrinterCfg&) = delete;

    // The last settings stored by any report of the user; nothing when they name no printer
    // (then the configuration keeps the default printer and its own paper and margins).
    void LoadFromRegistry();
    void SaveToRegistry() const;

    // The "PrinterCfg" stream: margins, paper, default flag, device, driver and port names, ten
    // 16-bit and three 32-bit device-mode fields. Reading a stream that ends early throws
    // CArchiveException and leaves the configuration as it was; a printer that is not installed
    // gives the default printer with the stream's settings.
    void Serialize(CArchive& ar);
    // Writes (replacing) or reads the stream in root; a stream that cannot be made or opened
    // throws CArchiveException. Nothing for a null storage.
    void SerializeToStorage(IStorage* root, BOOL save);

    // Chooses the printer: with nothingStored, the default printer unless the names are its own;
    // else the named printer when installed (else the default one) with the fields as its device
    // mode. FALSE, with nothing changed, when there is no default printer.
    BOOL SelectPrinter(const QString& driver, const QString& device, const QString& port, BOOL nothingStored);
    // The fields as the device mode of the configured printer; none when it is not installed.
    std::optional<CPrinterSettings> BuildDevMode() const;
    // Copies a device mode into the fields (the colour-matching method too).
    void ReadDevMode(const CPrinterSettings& devMode);
    static CPrinterNames BuildDevNames(const QString& driver, const QString& device, const QString& port,
                                       quint16 isDefault);
    // The configured names with the configuration's default flag; none without a printer.
    std::optional<CPrinterNames> CopyDevNames() const;
    QString GetDriverName() const;
    QString GetDeviceName() const;
    QString GetPortName() const;
    void FreeHandles();

    QSize GetPaperSize() const { return m_sizePaper; }
    QMargins GetMargins() const { return m_rectMargins; }
    // Sets the margins (twips) and redraws the document's views.
    void SetMargins(const QMargins& margins);
    BOOL HasPrinter() const { return m_hDevNames.has_value() ? TRUE : FALSE; }

    // Page setup's state, and its undo and redo.
    CPageSetupState GetPageSetupState() const;
    void ApplyPageSetup(const CPageSetupState& state);

    const CPrinterSettings& Settings() const { return m_settings; }
    const std::optional<CPrinterNames>& DevNames() const { return m_hDevNames; }
    const std::optional<CPrinterSettings>& DevMode() const { return m_hDevMode; }
    qint32 GetDefaultFlag() const { return m_bDefault; }

private:
    void UpdateAllViews();

    std::optional<CPrinterNames> m_hDevNames;
    std::optional<CPrinterSettings> m_hDevMode;
    QSize m_sizePaper{kDefaultPaperWidth, kDefaultPaperHeight};
    QMargins m_rectMargins{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
    qint32 m_bDefault = 1;
    CPrinterSettings m_settings;
    CPrinterCfgSite* m_pDoc = nullptr;
};

} // namespace ReportMaker

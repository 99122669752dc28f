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

#include <functional>
#include <memory>
#include <optional>

class CArchive;
class QDialog;
class QWidget;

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
    // The report file's path; empty while it has none.
    virtual QString ReportPathName() const = 0;
    // The report's title as its window shows it (an unsaved report's PDF is named after it).
    virtual QString ReportTitle() const { return {}; }
    // Page setup ended with OK: the state before and after, for the undo task.
    virtual void PageSetupDone(const CPageSetupState& before, const CPageSetupState& after) = 0;
    virtual QWidget* DialogParent() const { return nullptr; }
};

// A print or preview job: its printer, built from the configuration, and what it prints.
struct CPrintJob {
    std::unique_ptr<QPrinter> printer;
    std::optional<CPrinterNames> names;
    std::optional<CPrinterSettings> settings;
    bool preview = false; // a print preview
    bool direct = false;  // printed without the print dialog
    int minPage = 1, maxPage = 0xFFFF;
};

// The title of the dialog that asks where the pseudo-printer "PDF" writes.
inline constexpr char kPrintToPdfTitle[] = "Print to PDF";
// The folder below the reports folder where jobs on "PDF" without a dialog write.
inline constexpr char kPrintedFolder[] = "Printed";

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
    // The page-setup dialog, its margins in millimetres when *units is nonzero, else in inches.
    // OK takes the dialog's printer, paper, margins and settings and hands the states before and
    // after to the document; TRUE then. Cancel changes nothing.
    BOOL PageSetup(const int* units);

    // A job's printer: the configured printer with the fields as its settings (every job starts
    // from the stored settings, not from an earlier print dialog's choices). Always TRUE.
    BOOL PreparePrintInfo(CPrintJob& job);
    // Runs the print dialog for a job that is neither a preview nor direct (FALSE unless OK);
    // else the job prints on the configured printer, or on the default printer while silent mode
    // is on. A direct job on "PDF" writes "<reports folder>/Printed/<report> <yyMMdd-HHmmss>.pdf".
    // FALSE when there is no printer.
    BOOL PreparePrinting(CPrintJob& job);
    // The print dialog: for "PDF" a save dialog whose file becomes the job's output, else the
    // system's print dialog. 1 OK, 2 cancel. After OK the chosen printer is the configured one;
    // the dialog's other choices hold for this job only.
    // When the printer a job was prepared for is no longer installed, the configuration forgets it
    // and the dialog opens on the system's default printer instead (that printer then chosen).
    int RunPrintDialog(CPrintJob& job);
    // Whether the last printer look-up of a dialog failed: no default printer when the
    // configuration was made, or a configured printer gone when the print dialog ran.
    BOOL CheckDialogError() const { return m_dialogError != DialogError::None ? TRUE : FALSE; }
    enum class DialogError { None, NoDefaultPrinter, PrinterNotFound };
    DialogError LastDialogError() const { return m_dialogError; }
    // Releases the job's printer.
    void EndPrinting(CPrintJob& job);

    // Runs a modal dialog of the configuration (page setup, print, print to PDF) and answers its
    // result; job is the print dialog's job, else null. By default QDialog::exec.
    using DialogRunner = std::function<int(QDialog& dialog, CPrintJob* job)>;
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    // The name printed files take instead of the report's (a background copy prints under the
    // name of the report it was made from); empty: the report's.
    void SetPrintName(const QString& name) { m_printName = name; }

    const CPrinterSettings& Settings() const { return m_settings; }
    const std::optional<CPrinterNames>& DevNames() const { return m_hDevNames; }
    const std::optional<CPrinterSettings>& DevMode() const { return m_hDevMode; }
    qint32 GetDefaultFlag() const { return m_bDefault; }

private:
    void UpdateAllViews();
    int runDialog(QDialog& dialog, CPrintJob* job);
    QWidget* dialogParent() const;
    // The report's base name ("Report" while it has no file).
    QString reportBaseName() const;

    std::optional<CPrinterNames> m_hDevNames;
    std::optional<CPrinterSettings> m_hDevMode;
    QSize m_sizePaper{kDefaultPaperWidth, kDefaultPaperHeight};
    QMargins m_rectMargins{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
    qint32 m_bDefault = 1;
    CPrinterSettings m_settings;
    CPrinterCfgSite* m_pDoc = nullptr;
    DialogRunner m_runDialog;
    QString m_printName;
    DialogError m_dialogError = DialogError::None;
};

// The path of a new PDF "<name>.pdf" in folder; when that file is there already (a report printed
// twice in one second), "<name> (2).pdf" and so on, so that no print overwrites another. The file
// is made empty to hold the name for the printer that writes it.
QString UnusedPdfPath(const QString& folder, const QString& name);

} // namespace ReportMaker

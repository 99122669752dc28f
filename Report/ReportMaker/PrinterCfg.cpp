/*
 * Keeps a report's printer, settings, margins and paper size, moves them to and from the registry
 * and the report's storage, and prepares print jobs from them. The chosen printer is held as a
 * pair, m_hDevNames and m_hDevMode, while m_settings holds the plain fields from which the mode
 * can be rebuilt. Loading fills the fields first and then calls SelectPrinter, which matches them
 * with the printers installed now. A print job goes through PreparePrinting, which makes its
 * QPrinter with or without a dialog, and ends in EndPrinting, which releases it.
 */
#include "Report/ReportMaker/PrinterCfg.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Base/UserData.h"
#include "Report/ReportMaker/PageSetupDlg.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/RGModule.h"
#include "Report/ReportMaker/RGSaveAsDialog.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QRegularExpression>

namespace ReportMaker {

namespace {

const QString kSubKey = QString::fromLatin1(kDefaultPrinterKey);

// An integer value of "Default Printer" as it is read: its name, its default and its field.
struct RegistryInt {
    const char* name;
    int readDefault;
    std::function<void(int)> set;
};

// The 16-bit fields keep the low 16 bits of what is read.
template <class T> RegistryInt field(const char* name, T& value, int readDefault = 0)
{
    // The setter holds a reference to the target, so a table of these entries must not outlive the
    // variables it fills. For a 16-bit field a stored 65537 becomes 1.
    return {name, readDefault, [&value](int v) { value = T(v); }};
}

} // namespace

// Starts with the system's default printer, so the object is usable before anything is loaded.
// With no default printer the error is only recorded here and the fields keep their initial
// values.
CPrinterCfg::CPrinterCfg(CPrinterCfgSite* doc) : m_pDoc(doc)
{
    const CPrinterList printers = InstalledPrinters();
    if (const CInstalledPrinter* p = printers.Default()) {
        m_hDevNames = p->names;
        m_hDevMode = p->settings;
        ReadDevMode(p->settings);
    } else {
        m_dialogError = DialogError::NoDefaultPrinter;
    }
}

void CPrinterCfg::LoadFromRegistry()
{
    if (IsSilentModeOn())
        return;
    const CTEVModuleRegKey key(CLSID_RGModule);
    QString driver, device, port;
    key.GetRegistryString(kSubKey, QStringLiteral("Driver Name"), driver, QString());
    key.GetRegistryString(kSubKey, QStringLiteral("Device Name"), device, QString());
    key.GetRegistryString(kSubKey, QStringLiteral("Port Name"), port, QString());
    // Three empty names mean that no printer was ever stored. The margins and settings are then
    // not read at all, so they are not overwritten with the zeros that stand in for missing
    // values.
    if (driver.isEmpty() && device.isEmpty() && port.isEmpty()) {
        SelectPrinter(driver, device, port, TRUE);
        return;
    }
    int left = 0, top = 0, right = 0, bottom = 0, cx = 0, cy = 0;
    CPrinterSettings& s = m_settings;
    // Each value is read by its name, so the order here is free, but the names must match those
    // SaveToRegistry writes. A missing value reads as 0, except the copies, which read as 1.
    const RegistryInt values[] = {
        field("Left Margin", left),
        field("Right Margin", right),
        field("Top Margin", top),
        field("Bottom Margin", bottom),
        field("Paper CX", cx),
        field("Paper CY", cy),
        field("Default", m_bDefault),
        field("Orientation", s.orientation),
        field("Paper Size", s.paperSize),
        field("Paper Length", s.paperLength),
        field("Paper Width", s.paperWidth),
        field("Scale", s.scale),
        field("Copies", s.copies, 1),
        field("Print Quality", s.printQuality),
        field("Color", s.color),
        field("Duplex", s.duplex),
        field("Collate", s.collate),
        field("Media Type", s.mediaType),
        field("ICM Intent", s.icmIntent),
        field("Dither Type", s.ditherType),
    };
    for (const RegistryInt& v : values) {
        int read = v.readDefault;
        key.GetRegistryInt(kSubKey, QLatin1String(v.name), read, v.readDefault);
        v.set(read);
    }
    m_rectMargins = QMargins(left, top, right, bottom);
    m_sizePaper = QSize(cx, cy);
    // Comes last because SelectPrinter builds the device mode from m_settings, which the loop
    // above has just filled.
    SelectPrinter(driver, device, port, FALSE);
}

// Writes nothing in silent mode, just as LoadFromRegistry reads nothing then. With no printer
// chosen the three names are written empty, which the next load takes as nothing stored.
void CPrinterCfg::SaveToRegistry() const
{
    if (IsSilentModeOn())
        return;
    const CTEVModuleRegKey key(CLSID_RGModule);
    const auto write = [&key](const char* name, int value) {
        key.SetRegistryInt(kSubKey, QLatin1String(name), value);
    };
    write("Left Margin", m_rectMargins.left());
    write("Right Margin", m_rectMargins.right());
    write("Top Margin", m_rectMargins.top());
    write("Bottom Margin", m_rectMargins.bottom());
    write("Paper CX", m_sizePaper.width());
    write("Paper CY", m_sizePaper.height());
    write("Default", m_bDefault);
    key.SetRegistryString(kSubKey, QStringLiteral("Driver Name"), GetDriverName());
    key.SetRegistryString(kSubKey, QStringLiteral("Device Name"), GetDeviceName());
    key.SetRegistryString(kSubKey, QStringLiteral("Port Name"), GetPortName());
    const CPrinterSettings& s = m_settings;
    write("Orientation", s.orientation);
    write("Paper Size", s.paperSize);
    write("Paper Length", s.paperLength);
    write("Paper Width", s.paperWidth);
    write("Scale", s.scale);
    write("Copies", s.copies);
    write("Print Quality", s.printQuality);
    write("Color", s.color);
    write("Duplex", s.duplex);
    write("Collate", s.collate);
    write("Media Type", int(s.mediaType));
    write("ICM Intent", int(s.icmIntent));
    write("Dither Type", int(s.ditherType));
}

void CPrinterCfg::Serialize(CArchive& ar)
{
    CPrinterSettings s = m_settings;
    if (ar.IsStoring()) {
        // The stream holds no names for its values, so position alone gives them their meaning:
        // the two reading statements below must follow this order exactly. The device comes before
        // the driver here, unlike in the arguments of SelectPrinter.
        ar << qint32(m_rectMargins.left()) << qint32(m_rectMargins.top()) << qint32(m_rectMargins.right())
           << qint32(m_rectMargins.bottom()) << qint32(m_sizePaper.width()) << qint32(m_sizePaper.height())
           << quint32(m_bDefault) << GetDeviceName() << GetDriverName() << GetPortName();
        ar << s.orientation << s.paperSize << s.paperLength << s.paperWidth << s.scale << s.copies
           << s.printQuality << s.color << s.duplex << s.collate << s.mediaType << s.icmIntent
           << s.ditherType;
        return;
    }
    // Everything is read before anything changes, so a stream that ends early changes nothing.
    qint32 left = 0, top = 0, right = 0, bottom = 0, cx = 0, cy = 0;
    quint32 isDefault = 0;
    QString device, driver, port;
    ar >> left >> top >> right >> bottom >> cx >> cy >> isDefault >> device >> driver >> port;
    ar >> s.orientation >> s.paperSize >> s.paperLength >> s.paperWidth >> s.scale >> s.copies >>
        s.printQuality >> s.color >> s.duplex >> s.collate >> s.mediaType >> s.icmIntent >> s.ditherType;
    m_rectMargins = QMargins(left, top, right, bottom);
    m_sizePaper = QSize(cx, cy);
    m_bDefault = qint32(isDefault);
    m_settings = s;
    // The printer named in the stream may not exist on this machine, so SelectPrinter decides
    // which one is used. It needs the new m_settings, hence its place at the end.
    SelectPrinter(driver, device, port, FALSE);
}

// Saving replaces a stream of the same name, and loading requires the stream to exist. A null
// storage is ignored, while a stream that cannot be made or opened raises an archive exception, so
// callers have to expect one.
void CPrinterCfg::SerializeToStorage(IStorage* root, BOOL save)
{
    if (!root)
        return;
    const QString name = QString::fromLatin1(kPrinterCfgStream);
    ComPtr<IStream> stream;
    const HRESULT hr =
        save ? root->CreateStream(olestr(name), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                  stream.put())
             : root->OpenStream(olestr(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    // A call may report success and still give no stream; the exception then carries E_FAIL
    // instead of a success code.
    if (FAILED(hr) || !stream)
        throw CArchiveException(CArchiveException::genericException, name,
                                save ? QStringLiteral("the stream cannot be made")
                                     : QStringLiteral("the stream is missing"),
                                FAILED(hr) ? hr : E_FAIL);
    CArchive ar(stream.get(), save ? CArchive::store : CArchive::load, name, 4096);
    Serialize(ar);
    // Closed explicitly so that the archive is finished while the stream is still held. The stream
    // is declared first and is therefore also released last.
    ar.Close();
}

// Matches a stored choice with the printers installed now. Without a default printer it returns
// FALSE and changes nothing. If stored printer A is gone and B is the default, B's names are taken
// together with the stored settings.
BOOL CPrinterCfg::SelectPrinter(const QString& driver, const QString& device, const QString& port,
                                BOOL nothingStored)
{
    const CPrinterList printers = InstalledPrinters();
    const CInstalledPrinter* byDefault = printers.Default();
    if (!byDefault)
        return FALSE;
    const CPrinterNames wanted = BuildDevNames(driver, device, port, 0);
    if (nothingStored) {
        if (!m_hDevNames || !wanted.SameNames(byDefault->names)) {
            m_hDevNames = byDefault->names;
            m_hDevMode = byDefault->settings;
        } else if (m_hDevMode) {
            ReadDevMode(*m_hDevMode);
        }
        return TRUE;
    }
    FreeHandles();
    // The names have to be set before BuildDevMode runs, because it looks up the device through
    // them.
    m_hDevNames = printers.Find(device) ? wanted : byDefault->names;
    m_hDevMode = BuildDevMode();
    // BuildDevMode asks for the installed printers again, so the device can be missing from its
    // list even though it was found above. The default printer's own settings then replace the
    // fields as well.
    if (!m_hDevMode) {
        m_hDevNames = byDefault->names;
        m_hDevMode = byDefault->settings;
        ReadDevMode(byDefault->settings);
    }
    return TRUE;
}

// Gives the plain fields as a device mode, but only while the named device is installed. An empty
// result tells the caller that the names no longer lead to a printer.
std::optional<CPrinterSettings> CPrinterCfg::BuildDevMode() const
{
    if (!InstalledPrinters().Find(GetDeviceName()))
        return std::nullopt;
    return m_settings;
}

void CPrinterCfg::ReadDevMode(const CPrinterSettings& devMode)
{
    m_settings = devMode;
}

CPrinterNames CPrinterCfg::BuildDevNames(const QString& driver, const QString& device, const QString& port,
                                         quint16 isDefault)
{
    return {driver, device, port, isDefault};
}

std::optional<CPrinterNames> CPrinterCfg::CopyDevNames() const
{
    if (!m_hDevNames)
        return std::nullopt;
    // Rebuilt instead of copied, so that the default flag comes from m_bDefault and not from the
    // stored names.
    return BuildDevNames(GetDriverName(), GetDeviceName(), GetPortName(), quint16(m_bDefault));
}

QString CPrinterCfg::GetDriverName() const
{
    return m_hDevNames ? m_hDevNames->driver : QString();
}

QString CPrinterCfg::GetDeviceName() const
{
    return m_hDevNames ? m_hDevNames->device : QString();
}

QString CPrinterCfg::GetPortName() const
{
    return m_hDevNames ? m_hDevNames->port : QString();
}

// Clears only the printer pair. m_settings, the margins and the paper stay, so BuildDevMode can
// make a new mode from them afterwards.
void CPrinterCfg::FreeHandles()
{
    m_hDevNames.reset();
    m_hDevMode.reset();
}

void CPrinterCfg::SetMargins(const QMargins& margins)
{
    m_rectMargins = margins;
    UpdateAllViews();
}

CPageSetupState CPrinterCfg::GetPageSetupState() const
{
    return {m_rectMargins, m_sizePaper, m_hDevNames, m_hDevMode};
}

// The counterpart of GetPageSetupState: it puts a whole state back and redraws the views. A state
// without a device mode leaves m_settings as they are.
void CPrinterCfg::ApplyPageSetup(const CPageSetupState& state)
{
    m_rectMargins = state.margins;
    m_sizePaper = state.paper;
    m_hDevNames = state.names;
    m_hDevMode = state.devMode;
    if (m_hDevMode)
        ReadDevMode(*m_hDevMode);
    UpdateAllViews();
}

BOOL CPrinterCfg::PageSetup(const int* units)
{
    const CPageSetupState before = GetPageSetupState();
    // A null pointer or a unit of 0 means inches; any other value means millimetres.
    CPageSetupDlg dialog(before, m_settings, units && *units != 0, InstalledPrinters(), dialogParent());
    // Nothing has been changed up to here, so a cancelled dialog leaves the configuration as it
    // was.
    if (runDialog(dialog, nullptr) != QDialog::Accepted)
        return FALSE;
    const CPageSetupState after = dialog.State();
    m_hDevNames = after.names;
    m_hDevMode = after.devMode;
    if (m_hDevMode)
        ReadDevMode(*m_hDevMode);
    m_rectMargins = after.margins;
    m_sizePaper = after.paper;
    // The document gets both states, and either can be put back later through ApplyPageSetup.
    if (m_pDoc)
        m_pDoc->PageSetupDone(before, after);
    return TRUE;
}

BOOL CPrinterCfg::PreparePrintInfo(CPrintJob& job)
{
    job.names = CopyDevNames();
    job.settings = BuildDevMode();
    job.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ApplyDevMode(*job.printer, job.names, job.settings);
    return TRUE;
}

// A normal print asks the user, and only the dialog's result 1 lets the job go on. A preview or
// direct print asks nothing: it takes the configured printer, or the system's default one in
// silent mode or when the configuration is incomplete.
BOOL CPrinterCfg::PreparePrinting(CPrintJob& job)
{
    if (!job.preview && !job.direct) {
        if (!job.printer)
            PreparePrintInfo(job);
        return RunPrintDialog(job) == 1 ? TRUE : FALSE;
    }
    if (m_hDevNames && m_hDevMode && !IsSilentModeOn()) {
        job.names = m_hDevNames;
        job.settings = m_hDevMode;
    } else {
        // The system's current choice: its default printer with that printer's own settings.
        const CPrinterList printers = InstalledPrinters();
        const CInstalledPrinter* byDefault = printers.Default();
        if (!byDefault)
            return FALSE;
        job.names = byDefault->names;
        job.settings = byDefault->settings;
    }
    job.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ApplyDevMode(*job.printer, job.names, job.settings);
    // From 0 to 0 is QPrinter's way of saying the whole document.
    job.printer->setFromTo(0, 0);
    // A direct print to PDF has no dialog to ask for a file, so a name is made from the report's
    // name and the time to the second. UnusedPdfPath settles the case of two jobs in one second.
    if (!job.preview && job.printer->outputFormat() == QPrinter::PdfFormat) {
        const QString folder = QDir(GetReportsFolder()).filePath(QString::fromLatin1(kPrintedFolder));
        Platform::makePrivateFolder(folder);
        job.printer->setOutputFileName(UnusedPdfPath(
            folder, reportBaseName() + QLatin1Char(' ') +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd-HHmmss"))));
    }
    return TRUE;
}

// Returns 1 when the user goes ahead and 2 when the dialog is cancelled. The job's names, settings
// and printer must describe the same device, so they are replaced together when that device is
// gone.
int CPrinterCfg::RunPrintDialog(CPrintJob& job)
{
    if (!job.printer)
        PreparePrintInfo(job);
    m_dialogError = DialogError::None;
    if (job.names && !IsPdfPrinter(*job.names) && !InstalledPrinters().Find(job.names->device)) {
        // The printer has gone since the report chose it: forget it and offer the default one.
        m_dialogError = DialogError::PrinterNotFound;
        FreeHandles();
        const CPrinterList printers = InstalledPrinters();
        const CInstalledPrinter* byDefault = printers.Default();
        job.names = byDefault ? std::optional<CPrinterNames>(byDefault->names) : std::nullopt;
        job.settings = byDefault ? std::optional<CPrinterSettings>(byDefault->settings) : std::nullopt;
        job.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ApplyDevMode(*job.printer, job.names, job.settings);
    }
    // With no printer at all, or with the PDF printer, the only question left is where the file
    // goes, so a save dialog takes the place of the print dialog. This is also where a job ends up
    // when its printer has gone and there is no default.
    if (!job.names || IsPdfPrinter(*job.names)) {
        const QString folder = GetReportsFolder();
        Platform::makePrivateFolder(folder);
        CRGSaveAsDialog dialog(QStringLiteral("pdf"),
                               QDir(folder).filePath(reportBaseName() + QStringLiteral(".pdf")),
                               QStringLiteral("PDF Files (*.pdf)|*.pdf||"), dialogParent());
        dialog.setWindowTitle(QString::fromLatin1(kPrintToPdfTitle));
        if (runDialog(dialog, &job) != QDialog::Accepted)
            return 2;
        job.printer->setOutputFormat(QPrinter::PdfFormat);
        job.printer->setOutputFileName(dialog.GetPathName());
        return 1;
    }
    QPrintDialog dialog(job.printer.get(), dialogParent());
    dialog.setMinMax(job.minPage, job.maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    if (runDialog(dialog, &job) != QDialog::Accepted)
        return 2;
    // Only a native printer has a device name to take over; for another output format the job
    // keeps the names it had.
    if (job.printer->outputFormat() == QPrinter::NativeFormat)
        job.names = BuildDevNames(QString(), job.printer->printerName(), QString(), 0);
    // The dialog's values go into the job and not into m_settings, so a number of copies chosen
    // here holds for this job only.
    job.settings = ReadPrinterSettings(*job.printer, job.settings.value_or(m_settings));
    // The printer chosen becomes the configured one, with the fields as its settings.
    if (job.names && (!m_hDevNames || !job.names->SameNames(*m_hDevNames))) {
        m_hDevNames = job.names;
        m_hDevMode = BuildDevMode();
    }
    return 1;
}

void CPrinterCfg::EndPrinting(CPrintJob& job)
{
    // A PDF in the account's folder is its own, whatever the umask let the printer make of it.
    const QString pdf = job.printer && job.printer->outputFormat() == QPrinter::PdfFormat
                            ? job.printer->outputFileName()
                            : QString();
    // The file name was read above because the printer is gone after this reset. The access rights
    // are changed once the printer has let go of the file.
    job.printer.reset();
    if (!pdf.isEmpty())
        Platform::makeFilePrivate(pdf);
    job.names.reset();
    job.settings.reset();
}

// A handler set in m_runDialog takes the place of showing the dialog and must return a QDialog
// result code. The job is null when the call comes from PageSetup.
int CPrinterCfg::runDialog(QDialog& dialog, CPrintJob* job)
{
    return m_runDialog ? m_runDialog(dialog, job) : dialog.exec();
}

QWidget* CPrinterCfg::dialogParent() const
{
    return m_pDoc ? m_pDoc->DialogParent() : nullptr;
}

// Takes the first name that is not empty: the print name, the report's file name without its last
// extension, the window title, and finally the untitled text.
QString CPrinterCfg::reportBaseName() const
{
    if (!m_printName.isEmpty())
        return m_printName;
    const QString path = m_pDoc ? m_pDoc->ReportPathName() : QString();
    const QString base = QFileInfo(path).completeBaseName();
    if (!base.isEmpty())
        return base;
    // An unsaved report: its window's title, without what a file name cannot hold.
    QString title = m_pDoc ? m_pDoc->ReportTitle() : QString();
    // Forbidden characters become spaces, and simplified() then merges the runs: "Sales: Q1/Q2"
    // ends as "Sales Q1 Q2".
    title.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral(" "));
    title = title.simplified();
    // A leading dot would make the file hidden. A title made only of dots ends up empty and falls
    // through to the untitled text.
    while (title.startsWith(QLatin1Char('.')))
        title.remove(0, 1);
    return title.isEmpty() ? reportString(IDS_UNTITLED) : title;
}

void CPrinterCfg::UpdateAllViews()
{
    if (m_pDoc)
        m_pDoc->UpdateAllViews();
}

QString UnusedPdfPath(const QString& folder, const QString& name)
{
    // The file is made here, so that a job running beside this one (another background print)
    // cannot take the same name before the printer writes it.
    const QDir dir(folder);
    // The first try uses the plain name and later ones add a number from 2 on: "Report.pdf", then
    // "Report (2).pdf".
    for (int n = 1;; ++n) {
        const QString path = dir.filePath(n == 1 ? name + QStringLiteral(".pdf")
                                                 : QStringLiteral("%1 (%2).pdf").arg(name).arg(n));
        QFile file(path);
        // NewOnly makes the check and the creation one step: opening fails if the file exists. On
        // success an empty file stays behind to hold the name for the printer.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            Platform::makeFilePrivate(file, path);
            return path;
        }
        // The open failed although no such file exists, for example because the folder cannot be
        // written to. Another number would not help and the loop would never end, so the path is
        // returned without a file behind it.
        if (!file.exists())
            return path;
    }
}

} // namespace ReportMaker

/*
 * Keeps the photometric method in one CMethodsData object and shows it through eight method pages,
 * plus the pages an instrument driver offers. The pages and the factors dialog get plain pointers
 * into that object, so whatever replaces it must attach them again before they are used. Tables,
 * instrument and host are supplied from outside and may be absent; the queries then answer with
 * false or zero. The sheet can run as a wizard or as an ordinary sheet, and adjusts its titles and
 * buttons to the mode.
 */
#include "Spectro/Photometric/Method/PhotoMethodSht.h"

#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Container/Interfaces/ISpectroInstrument.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/PhotoMethodHost.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QPushButton>

namespace Photometric {

namespace {

// Which table controls each method page works with.
struct PageTables {
    bool standard, sample, sep;
};
// Indexed by place, in the order of the sheet's m_pages, as are the captions below; moving a page
// means changing all three. A false entry makes SetTableControls hand the page a null grid: place
// 3 gets the sample grid only.
constexpr PageTables kPageTables[CPhotoMethodSht::MethodPageCount] = {
    {true, true, true},    // wavelengths
    {true, true, true},    // calibration
    {true, true, false},   // standards' measurement parameters
    {false, true, false},  // samples' measurement parameters
    {false, false, false}, // data file
    {true, true, false},   // equations
    {true, true, false},   // pass/fail
    {false, false, false}, // summary
};

// The captions the sheet gives, by place (0: the page's own).
constexpr UINT kPlaceCaptions[CPhotoMethodSht::MethodPageCount] = {
    0, 0, 0, 0, IDS_PAGE_FILE, 0, 0, IDS_PAGE_SUMMARY,
};

// The plain titles SetPageTitles gives, by place; the wizard titles the first five, the ordinary
// sheet the first four.
constexpr UINT kPlainTitles[] = {IDS_WL_PAGE_CAPTION, IDS_PAGE_CALIBRATION, IDS_PAGE_STANDARDS_PARAMS,
                                 IDS_PAGE_SAMPLES_PARAMS, IDS_PAGE_FILE};

// Serves the constructor's initializer list, where the base class already needs the caption and no
// resource scope can be opened yet.
QString sheetCaption(UINT captionId)
{
    Platform::Resources::ResourceScope scope(moduleResources());
    return sheetString(captionId);
}

// Turns the name array a table returns into a string list, so that the names can be searched with
// contains().
QStringList columnNames(const Platform::Com::Variant& names)
{
    QStringList list;
    TevUtil::CVariant::CreateCStringArray(names, list);
    return list;
}

} // namespace

CPhotoMethodSht::CPhotoMethodSht(UINT captionId, int creationValue, QWidget* parent)
    : CBasePropSheet(sheetCaption(captionId), parent), m_nCreationValue(creationValue),
      m_pMethod(std::make_unique<CMethodsData>(creationValue))
{
    Platform::Resources::ResourceScope scope(moduleResources());
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    // Both sides start with the value 1, the one MoveToSingleWavelength looks for before it moves
    // the instrument.
    m_pMethod->StandardsAcquiredBy = 1;
    m_pMethod->SamplesAcquiredBy = 1;
    m_pages = {&m_wlPage,   &m_calibrationPage, &m_standardsParamsPage, &m_samplesParamsPage,
               &m_filePage, &m_equationsPage,   &m_passFailPage,        &m_summaryPage};
    // A caption is set before the page is added; places with 0 keep the page's own. Each page is
    // also given the sheet, its way back to the shared state.
    for (int place = 0; place < MethodPageCount; ++place) {
        if (kPlaceCaptions[place])
            m_pages[size_t(place)]->setWindowTitle(sheetString(kPlaceCaptions[place]));
        AddPage(m_pages[size_t(place)]);
        m_pages[size_t(place)]->SetSheet(this);
    }
    AttachMethodToPages();
}

CPhotoMethodSht::~CPhotoMethodSht()
{
    // The driver owns its pages, and the method pages go with the sheet's members: all of them
    // leave the sheet first. None becomes the active page on the way out: a page made active reads
    // the document's tables, which may be gone already (the window closes before its document).
    RemoveAllPages();
    // Releases the driver objects only after their pages have left the sheet; a released driver
    // may take its page widget with it.
    for (auto& group : m_driverPages)
        group.clear();
}

// Hands out addresses inside the current method object. Several pages share parts of it, such as
// the wavelengths and column names, so they all look at the same data rather than at copies kept
// in step. It must run again each time m_pMethod is replaced.
void CPhotoMethodSht::AttachMethodToPages()
{
    m_wlPage.AttachData(&m_pMethod->Wavelengths(), &m_pMethod->GetColumnNames());
    m_calibrationPage.SetContext(&m_pMethod->Calibration(), &m_pMethod->Wavelengths(),
                                 &m_pMethod->GetColumnNames());
    m_standardsParamsPage.SetRecords(&m_pMethod->StandardsMeasurement(), &m_pMethod->Wavelengths(), nullptr);
    m_samplesParamsPage.SetRecords(&m_pMethod->SamplesMeasurement(), &m_pMethod->Wavelengths(), nullptr);
    m_equationsPage.SetContext(&m_pMethod->Equations(), &m_pMethod->Wavelengths(), &m_pMethod->Factors(),
                               &m_pMethod->Calibration(), &m_pMethod->GetColumnNames());
    m_passFailPage.SetMethodData(&m_pMethod->PassFail(), &m_pMethod->Wavelengths(), &m_pMethod->Factors(),
                                 &m_pMethod->Calibration(), &m_pMethod->Equations(),
                                 &m_pMethod->GetColumnNames());
    m_factorsDlg.SetMethodData(m_pMethod.get());
    m_summaryPage.SetContext(&m_pMethod->Summary(), &m_pMethod->GetHistory(),
                             &m_pMethod->SamplePreparations());
}

BOOL CPhotoMethodSht::AttachMethodControl(QWidget* control)
{
    return control ? CBasePropSheet::AttachMethodControl(control) : FALSE;
}

// ---- Instrument pages --------------------------------------------------------------------------

bool CPhotoMethodSht::InstrumentPagesEditable()
{
    // All three tables must be present and free of measured data. A missing table counts as not
    // editable, so driver pages added before SetTableControls start read-only.
    return m_pStandardGrid && m_pSampleGrid && m_pSepGrid && !m_pStandardGrid->HaveMeasuredData() &&
           !m_pSampleGrid->HaveMeasuredData() && !m_pSepGrid->HaveMeasuredData();
}

// Each page leaves the sheet before its group is cleared, because clearing drops the reference
// that keeps the driver's object, and with it the page, alive.
void CPhotoMethodSht::RemoveDriverPages()
{
    for (auto& group : m_driverPages) {
        for (DriverPage& page : group)
            RemovePage(page.page);
        group.clear();
    }
}

void CPhotoMethodSht::setDriverPagesEditable(int group, bool editable)
{
    for (DriverPage& page : m_driverPages[size_t(group)])
        if (ComPtr<ISpectroInstrumentPage> state = page.object.as<ISpectroInstrumentPage>())
            state->SetEditable(editable ? TRUE : FALSE);
}

// Swaps the instrument: the old driver's pages go first, then the parameter pages learn of the new
// one, then its pages are added. Null is allowed and leaves the sheet without driver pages.
void CPhotoMethodSht::SetInstrument(Spectrum::CInstrument* instrument)
{
    RemoveDriverPages();
    m_pInstrument = instrument;
    m_standardsParamsPage.SetInstrument(instrument);
    m_samplesParamsPage.SetInstrument(instrument);
    if (!m_pInstrument)
        return;
    const bool editable = InstrumentPagesEditable();
    for (int group = 0; group < PageGroupCount; ++group) {
        // A driver offers one page per group; one that refuses either answer adds none.
        BOOL has = FALSE;
        ComPtr<IUnknown> object;
        // Each group is tried by itself, so a driver that fails for one group can still supply a
        // page for the next.
        if (FAILED(m_pInstrument->HasPropertyPage(group, &has)) || !has ||
            FAILED(m_pInstrument->GetPropertyPage(group, object.put())) || !object)
            continue;
        if (ComPtr<ISpectroInstrumentPage> state = object.as<ISpectroInstrumentPage>())
            state->SetEditable(editable ? TRUE : FALSE);
        // The driver's object has to offer a widget that really is a CPropertyPage; anything else
        // is dropped, and its reference is released at the end of the pass.
        ComPtr<ISpectroInstrumentPageWidget> widget = object.as<ISpectroInstrumentPageWidget>();
        auto* page = widget ? qobject_cast<CPropertyPage*>(widget->PageWidget()) : nullptr;
        if (!page)
            continue;
        AddPage(page);
        // The object is stored beside its page, because the reference keeps the driver's side
        // alive while the sheet shows the page.
        m_driverPages[size_t(group)].push_back({object, page});
    }
}

QList<CPropertyPage*> CPhotoMethodSht::driverPages(int group) const
{
    QList<CPropertyPage*> pages;
    for (const DriverPage& page : m_driverPages.at(size_t(group)))
        pages.append(page.page);
    return pages;
}

// ---- Tables and flags --------------------------------------------------------------------------

void CPhotoMethodSht::SetTableControls(CStandardGrid* standard, CUnknownGrid* sample, CSepGrid* sep)
{
    // The sheet keeps all three tables for its own questions about names and data, even where a
    // page is given null according to kPageTables.
    m_pStandardGrid = standard;
    m_pSampleGrid = sample;
    m_pSepGrid = sep;
    for (int place = 0; place < MethodPageCount; ++place) {
        CMethodPropPage* page = m_pages[size_t(place)];
        page->SetStandardGrid(kPageTables[place].standard ? standard : nullptr);
        page->SetSampleGrid(kPageTables[place].sample ? sample : nullptr);
        page->SetSepGrid(kPageTables[place].sep ? sep : nullptr);
    }
    m_factorsDlg.SetTables(standard, sample);
}

void CPhotoMethodSht::SetWavelengthPageValues(double lower, double upper)
{
    m_wlPage.SetWavelengthLimits(lower, upper);
}

// Passes the lock to the pages that have one and to the factors dialog. m_nLocked is set first, so
// a page that asks the sheet while it updates finds the new value. The side goes only to the
// wavelength and measurement pages.
void CPhotoMethodSht::SetModeFlags(int locked, int side)
{
    m_nLocked = locked;
    m_wlPage.SetLockState(locked, side);
    m_calibrationPage.UpdateLockState(FALSE);
    m_standardsParamsPage.SetLocked(locked, side);
    m_samplesParamsPage.SetLocked(locked, side);
    m_equationsPage.SetLocked(locked);
    m_passFailPage.SetLocked(locked);
    m_factorsDlg.SetLocked(locked);
    m_summaryPage.SetReadOnly(locked != 0);
}

void CPhotoMethodSht::SetCommonSetting(int value)
{
    // The value goes to both the method, which is saved, and the wavelength page, which shows it;
    // setting only one would let them differ.
    m_pMethod->SetCommonSetting(value);
    m_wlPage.SetCommonSetting(value);
}

void CPhotoMethodSht::SetCalibrationType(int type)
{
    m_pMethod->SetCalibrationType(type);
}

void CPhotoMethodSht::ApplyWavelengthsToTables()
{
    m_wlPage.ApplyToTables();
}

// Side 0 marks the standards' parameters; any other value marks the samples'.
void CPhotoMethodSht::MarkMeasurementParamsModified(int side)
{
    (side == 0 ? m_pMethod->StandardsMeasurement() : m_pMethod->SamplesMeasurement()).Modified = 1;
}

int CPhotoMethodSht::GetUsedCellCount()
{
    // No instrument and a failed call both give 0, so the caller cannot tell them from a true
    // count of zero.
    long count = 0;
    if (!m_pInstrument || FAILED(m_pInstrument->GetUsedCellCount(&count)))
        return 0;
    return int(count);
}

bool CPhotoMethodSht::IsColumnNameInTables(const QString& name)
{
    // Exact comparison, in the tables' order.
    if (m_pStandardGrid && columnNames(m_pStandardGrid->GetAllColNames(FALSE)).contains(name))
        return true;
    if (m_pSampleGrid && columnNames(m_pSampleGrid->GetAllColNames(FALSE)).contains(name))
        return true;
    return m_pSepGrid && columnNames(m_pSepGrid->GetAllColNames(FALSE)).contains(name);
}

bool CPhotoMethodSht::IsStandardsSideActive()
{
    // Without a host the answer is false, which does not mean that the samples' side is active.
    return m_pHost && m_pHost->GetActiveSide() == CPhotoMethodHost::StandardsSide;
}

bool CPhotoMethodSht::SampleTableHasData()
{
    // Needs the host as well as the table: a sheet without a document reports no data even if a
    // table is attached.
    return m_pHost && m_pSampleGrid && m_pSampleGrid->HaveMeasuredData();
}

bool CPhotoMethodSht::StandardTablesHaveData()
{
    // The standards' side has two tables, and readings in either one count.
    return m_pHost && ((m_pStandardGrid && m_pStandardGrid->HaveMeasuredData()) ||
                       (m_pSepGrid && m_pSepGrid->HaveMeasuredData()));
}

// ---- The method --------------------------------------------------------------------------------

HRESULT CPhotoMethodSht::SaveMethod(IStorage* storage)
{
    return m_pMethod->WriteToStorage(storage);
}

void CPhotoMethodSht::SetUnlockOnLoad(int value)
{
    m_pMethod->SetUnlockOnLoad(value);
}

// Reads a method into a fresh object, so nothing of the old one mixes with it except the
// standards-only mark, which is carried over. The old method is gone even when the read fails; the
// lock and the common setting are then left as they were.
HRESULT CPhotoMethodSht::LoadMethod(IStorage* storage)
{
    const bool standardsOnly = m_pMethod->IsStandardsOnly();
    m_pMethod = std::make_unique<CMethodsData>(m_nCreationValue);
    // The format version is set before the read, so that it is known to the object while it reads.
    m_pMethod->SetFileFormatVersion(m_nFileFormatVersion);
    if (standardsOnly)
        m_pMethod->SetStandardsOnly();
    // The old object was destroyed by the assignment above, so the pages are attached again before
    // anything lets them touch their data.
    AttachMethodToPages();
    m_wlPage.ReloadControls();
    const HRESULT hr = m_pMethod->ReadFromStorage(storage);
    if (SUCCEEDED(hr)) {
        // The sheet's own copy of the lock follows the file, and the common setting is sent
        // through the setter so that the wavelength page gets it too.
        m_nLocked = m_pMethod->Locked;
        SetCommonSetting(m_pMethod->CommonSetting);
    }
    return hr;
}

int CPhotoMethodSht::IsMethodModified()
{
    return m_pMethod->IsModified();
}

void CPhotoMethodSht::ClearMethodModified()
{
    m_pMethod->ClearModified();
}

// Moves the instrument only when there is no doubt about the target: at least one side is acquired
// by method 1, exactly one entry is visible, and no table holds readings. With force the readings
// are ignored; the other conditions still hold.
void CPhotoMethodSht::MoveToSingleWavelength(bool force)
{
    if (m_pMethod->StandardsAcquiredBy != 1 && m_pMethod->SamplesAcquiredBy != 1)
        return;
    if (!force && (SampleTableHasData() || StandardTablesHaveData()))
        return;
    if (m_wlPage.CountVisibleEntries() != 1)
        return;
    // Zero stands for "no wavelength found": if the lookup leaves start at 0.0, the instrument is
    // not moved.
    double start = 0.0, end = 0.0;
    m_wlPage.GetWavelengthsOf(m_wlPage.GetLastEntryName(), start, end);
    if (start != 0.0 && m_pHost)
        m_pHost->GoToWavelength(start);
}

// ---- Older-file conversion ---------------------------------------------------------------------

void CPhotoMethodSht::AddWavelengthEntry(const QString& name, int kind, double wavelength, double end,
                                         int rangeType)
{
    m_wlPage.ImportEntry(name, kind, wavelength, end, rangeType);
}

// The tables are brought up to date with the wavelength entries first; only then, and only for a
// count of at least 1, does the equations page get the name.
void CPhotoMethodSht::NotifyItemAdded(const QString& name, int count)
{
    m_wlPage.ApplyToTables();
    if (count >= 1)
        m_equationsPage.AddColumnItem(name);
}

// ---- Wizard and showing ------------------------------------------------------------------------

void CPhotoMethodSht::SetWizardStyle()
{
    SetWizardMode();
    // The constructor cleared the help flag; it is cleared again after the switch to wizard mode
    // so that the rule holds in both modes.
    m_psh.dwFlags &= ~PSH_HASHELP;
}

void CPhotoMethodSht::ClearWizardStyle()
{
    m_psh.dwFlags &= ~PSH_WIZARD;
}

void CPhotoMethodSht::RemoveFilePage()
{
    // The flag makes a second call harmless, since the page can be removed only once.
    if (!m_bHasFilePage)
        return;
    RemovePage(&m_filePage);
    m_bHasFilePage = false;
}

void CPhotoMethodSht::SetDataFromOlderFile(bool fromOlderFile)
{
    m_bDataFromOlderFile = fromOlderFile;
    // Data from an older file ends the wizard. Passing false later only resets the mark; it does
    // not bring the wizard back.
    if (fromOlderFile && m_bWizard) {
        m_bWizard = 0;
        ClearWizardStyle();
    }
}

void CPhotoMethodSht::SetPageTitles()
{
    Platform::Resources::ResourceScope scope(moduleResources());
    // Also the limit for kPlainTitles, which has five entries, while the sheet has eight pages;
    // the later pages keep their own titles. In the wizard the plain title is placed inside the
    // wizard's title text.
    const int count = m_bWizard ? 5 : 4;
    for (int place = 0; place < count; ++place) {
        QString title = sheetString(kPlainTitles[place]);
        if (m_bWizard)
            title = TevUtil::FormatTextOf(sheetString(IDS_WIZARD_TITLE), title);
        m_pages[size_t(place)]->SetTitle(title);
    }
}

void CPhotoMethodSht::GetFileWizardSettings(QString& fileName, QString& title, QString& analyst,
                                            QString& comments, int& overwriteConfirmed) const
{
    fileName = m_filePage.FileName();
    title = m_filePage.FileTitle();
    analyst = m_filePage.Analyst();
    comments = m_filePage.Comments();
    overwriteConfirmed = m_filePage.OverwriteConfirmed();
}

void CPhotoMethodSht::setVisible(bool visible)
{
    // Every later showing opens the sheet as the first did: its mode may have changed in between.
    if (visible && !isVisible()) {
        // The first showing is left to the base class; from the second on, the set-up runs here,
        // before the window appears. A call while the sheet is already visible does nothing extra.
        if (m_bShownBefore)
            OnInitDialog();
        m_bShownBefore = true;
    }
    CBasePropSheet::setVisible(visible);
}

BOOL CPhotoMethodSht::OnInitDialog()
{
    // The window opens: the instrument pages are told again whether they may be edited (the
    // accessory pages keep what they were told).
    setDriverPagesEditable(InstrumentPages, InstrumentPagesEditable());
    CBasePropSheet::OnInitDialog();
    Platform::Resources::ResourceScope scope(moduleResources());
    QPushButton* ok = button(PSBTN_OK);
    QPushButton* cancel = button(PSBTN_CANCEL);
    if (IsWizardMode()) {
        ok->setText(TevUI::TevUIString(TevUI::IDS_TEVUI_OK));
        // Cancel is shown explicitly because an earlier showing as an ordinary sheet may have
        // hidden it.
        cancel->show();
    } else {
        // The ordinary sheet ends with OK only, named "Close", where Cancel stood.
        ok->setText(sheetString(IDS_SHEET_CLOSE));
        ok->setDefault(true);
        cancel->hide();
    }
    return TRUE;
}

} // namespace Photometric

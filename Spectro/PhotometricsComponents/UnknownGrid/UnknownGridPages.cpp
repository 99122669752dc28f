#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/IUnknownGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace UnknownGrid {

using PhotoTbl::CPhotoTblCtrl;
using PhotoTbl::PageString;
using PhotoTbl::SetTabStop;
using PhotoTbl::VariantNumber;
using PhotoTbl::VariantText;
using Platform::Com::Variant;

namespace {

const OrvexaStringEntry kPageStrings[] = {
    {IDS_UNK_PAGE_GENERAL, "General"},
    {IDS_UNK_PAGE_COLUMNS, "Columns"},
    {IDS_UNK_PAGE_ROWS, "Rows"},
};

constexpr DWORD kColumnsHelp = 22402;
constexpr DWORD kRowsHelp = 22401;
constexpr int kMaxSampleIdName = 50;
constexpr int kMaxSettingText = 255;
// The calibration type of a single-point calibration: no automatic IDs then.
constexpr int kSinglePointCalibration = 1;

} // namespace

QString unkPageString(Platform::Resources::ResourceHandle language, UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("UnknownGridPages"),
                                                             kPageStrings);
    return PageString(language, &builtIn, id);
}

// ---- view pages ----

CUnkViewColsPropPage::CUnkViewColsPropPage() : CViewColsPropPage(IDS_UNK_PAGE_COLUMNS, kColumnsHelp)
{
    setObjectName(QStringLiteral("UnknownColumnsPage"));
    setWindowTitle(unkPageString(nullptr, IDS_UNK_PAGE_COLUMNS));
}

QString CUnkViewColsPropPage::text(UINT id) const
{
    return id == IDS_UNK_PAGE_COLUMNS ? unkPageString(languageLibrary(), id) : CViewColsPropPage::text(id);
}

CUnkViewRowsPropPage::CUnkViewRowsPropPage() : CViewRowsPropPage(IDS_UNK_PAGE_ROWS, kRowsHelp)
{
    setObjectName(QStringLiteral("UnknownRowsPage"));
    setWindowTitle(unkPageString(nullptr, IDS_UNK_PAGE_ROWS));
}

QString CUnkViewRowsPropPage::text(UINT id) const
{
    return id == IDS_UNK_PAGE_ROWS ? unkPageString(languageLibrary(), id) : CViewRowsPropPage::text(id);
}

// ---- general page ----

CUnknownGridPropPage::CUnknownGridPropPage() : CTevOlePpg(kTemplate, 0)
{
    setObjectName(QStringLiteral("UnknownGeneralPage"));
    setWindowTitle(unkPageString(nullptr, IDS_UNK_PAGE_GENERAL));
}

CUnknownGridPropPage::~CUnknownGridPropPage() = default;

CPhotoTblCtrl* CUnknownGridPropPage::Table() const
{
    return m_objects.Table();
}

QWidget* CUnknownGridPropPage::Control(int id) const
{
    return TevUtil::FindControl(this, id);
}

HRESULT CUnknownGridPropPage::SetObjects(ULONG count, IUnknown** objects)
{
    m_objects.Take(count, objects);
    const HRESULT hr = CTevOlePpg::SetObjects(count, objects);
    m_objects.Watch(
        controls(), this,
        [](DISPID id) { return id == DISPID_UNK_UPDATEUNKPAGE || id == DISPID_UNK_DEFAULTSAMPLEIDNAME; },
        [this] { reload(); });
    return hr;
}

void CUnknownGridPropPage::reload()
{
    // The page's own writes come back as notices: they do not reload it half-way.
    if (isInitialized() && !m_bInExchange)
        UpdateData(FALSE);
}

void CUnknownGridPropPage::changed()
{
    if (!m_bInExchange)
        SetModified();
}

HRESULT CUnknownGridPropPage::Help(const QString&)
{
    TevUI::HelpCall call;
    call.command = HELP_CONTEXT;
    call.helpId = kHelpContext;
    call.control = this;
    TevUI::WinHelp(call);
    return S_OK;
}

void CUnknownGridPropPage::OnSetPageSite()
{
    setWindowTitle(unkPageString(languageLibrary(), IDS_UNK_PAGE_GENERAL));
    auto* grid = new QGridLayout(this);
    auto label = [&](int id, const char* text, int row) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        TevUtil::SetControlId(l, id);
        grid->addWidget(l, row, 0);
        return l;
    };
    label(IDC_DATA_ACQUIRED_LABEL, "Data Acquired by:", 0);
    m_dataAcquired = new QLabel(this);
    TevUtil::SetControlId(m_dataAcquired, IDC_DATA_ACQUIRED);
    grid->addWidget(m_dataAcquired, 0, 1);

    QLabel* nameLabel = label(IDC_SAMPLE_ID_LABEL, "Sa&mple ID Name:", 1);
    m_sampleId = new QLineEdit(this);
    m_sampleId->setMaxLength(kMaxSampleIdName);
    TevUtil::SetControlId(m_sampleId, IDC_SAMPLE_ID);
    nameLabel->setBuddy(m_sampleId);
    grid->addWidget(m_sampleId, 1, 1);

    m_autoFill = new QCheckBox(QStringLiteral(" &Auto Fill"), this);
    TevUtil::SetControlId(m_autoFill, IDC_AUTO_FILL);
    grid->addWidget(m_autoFill, 2, 0, 1, 2);

    QLabel* stepLabel = label(IDC_STEP_LABEL, "Step &Value:", 3);
    m_step = new QLineEdit(this);
    TevUtil::SetControlId(m_step, IDC_STEP);
    stepLabel->setBuddy(m_step);
    grid->addWidget(m_step, 3, 1);

    label(IDC_REPEAT_LABEL, "Repetition Count:", 4);
    m_repeatCount = new QLabel(QStringLiteral("0"), this);
    TevUtil::SetControlId(m_repeatCount, IDC_REPEAT_COUNT);
    grid->addWidget(m_repeatCount, 4, 1);

    m_showRepeats = new QCheckBox(QStringLiteral(" &Show Repeats"), this);
    TevUtil::SetControlId(m_showRepeats, IDC_SHOW_REPEATS);
    grid->addWidget(m_showRepeats, 5, 0, 1, 2);

    m_statisticsLabel = label(IDC_STATISTICS_LABEL, "Stat&istics:", 6);
    m_statistics = new QComboBox(this);
    m_statistics->addItems({QStringLiteral("NONE"), QStringLiteral("SD"), QStringLiteral("SEM")});
    TevUtil::SetControlId(m_statistics, IDC_STATISTICS);
    m_statisticsLabel->setBuddy(m_statistics);
    grid->addWidget(m_statistics, 6, 1);

    m_update = new QCheckBox(this);
    TevUtil::SetControlId(m_update, IDC_UPDATE);
    m_update->setEnabled(false);
    m_update->hide();
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(7, 1);

    // What the user changes makes the page modified; what the exchange writes does not.
    connect(m_sampleId, &QLineEdit::textEdited, this, [this] { changed(); });
    connect(m_step, &QLineEdit::textEdited, this, [this] { changed(); });
    connect(m_autoFill, &QCheckBox::clicked, this, [this] {
        changed();
        OnAutoFill();
    });
    connect(m_showRepeats, &QCheckBox::clicked, this, [this] { changed(); });
    connect(m_statistics, &QComboBox::activated, this, [this] { changed(); });
    resize(375, 200);
}

BOOL CUnknownGridPropPage::OnInitDialog()
{
    CTevOlePpg::OnInitDialog();
    UpdateControls();
    return TRUE;
}

void CUnknownGridPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_autoFill)
        OnSetPageSite();
    m_bInExchange = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_bInExchange};
    if (Table())
        applyStatisticsRule();
    if (pDX->m_bSaveAndValidate) {
        TevUtil::DDX_Check(pDX, IDC_AUTO_FILL, m_bAutoFill);
        Variant autoFill = Variant::fromBool(m_bAutoFill != 0);
        DDP_Property(pDX, DISPID_UNK_AUTOFILLSELECTED, autoFill);
        // Without Auto Fill the step stays the table's.
        if (m_bAutoFill) {
            TevUtil::DDX_Text(pDX, IDC_STEP, m_nStepValue);
            TevUtil::DDV_MinMaxInt(pDX, m_nStepValue, 1, kMaxStep);
            Variant step = Variant::fromLong(m_nStepValue);
            DDP_Property(pDX, DISPID_UNK_STEPVALUE, step);
        }
        pDX->PrepareEditCtrl(IDC_SAMPLE_ID);
        const QString typed = m_sampleId->text();
        checkSampleId(pDX, typed);
        m_strSampleIdName = typed;
        Variant name = Variant::fromString(m_strSampleIdName);
        DDP_Property(pDX, DISPID_UNK_DEFAULTSAMPLEIDNAME, name);
        m_strDataAcquired = m_dataAcquired->text().left(kMaxSettingText);
        Variant acquired = Variant::fromString(m_strDataAcquired);
        DDP_Property(pDX, DISPID_UNK_DATAACQUIREDSETTING, acquired);
        TevUtil::DDX_Check(pDX, IDC_SHOW_REPEATS, m_bShowRepeats);
        Variant showRepeats = Variant::fromBool(m_bShowRepeats != 0);
        DDP_Property(pDX, DISPID_UNK_SHOWREPEATS, showRepeats);
        m_strRepeatCount = m_repeatCount->text().left(kMaxSettingText);
        Variant repeats = Variant::fromString(m_strRepeatCount);
        DDP_Property(pDX, DISPID_UNK_REPEATCOUNT, repeats);
        TevUtil::DDX_CBIndex(pDX, IDC_STATISTICS, m_nStatistics);
        Variant statistics = Variant::fromLong(m_nStatistics);
        DDP_Property(pDX, DISPID_UNK_STANDARDDISTRIBUTION, statistics);
    } else {
        Variant autoFill, name, step, acquired, repeats, showRepeats, statistics, update;
        DDP_Property(pDX, DISPID_UNK_AUTOFILLSELECTED, autoFill);
        DDP_Property(pDX, DISPID_UNK_DEFAULTSAMPLEIDNAME, name);
        DDP_Property(pDX, DISPID_UNK_STEPVALUE, step);
        DDP_Property(pDX, DISPID_UNK_DATAACQUIREDSETTING, acquired);
        DDP_Property(pDX, DISPID_UNK_REPEATCOUNT, repeats);
        DDP_Property(pDX, DISPID_UNK_SHOWREPEATS, showRepeats);
        DDP_Property(pDX, DISPID_UNK_STANDARDDISTRIBUTION, statistics);
        DDP_Property(pDX, DISPID_UNK_UPDATEUNKPAGE, update);
        m_bAutoFill = VariantNumber(autoFill) != 0;
        m_strSampleIdName = VariantText(name).left(kMaxSampleIdName);
        m_nStepValue = int(VariantNumber(step));
        m_strDataAcquired = VariantText(acquired).left(kMaxSettingText);
        m_strRepeatCount = VariantText(repeats).left(kMaxSettingText);
        m_bShowRepeats = VariantNumber(showRepeats) != 0;
        m_nStatistics = int(VariantNumber(statistics));
        m_bUpdate = VariantNumber(update) != 0;
        TevUtil::DDX_Check(pDX, IDC_AUTO_FILL, m_bAutoFill);
        m_sampleId->setText(m_strSampleIdName);
        TevUtil::DDX_Text(pDX, IDC_STEP, m_nStepValue);
        m_dataAcquired->setText(m_strDataAcquired);
        m_repeatCount->setText(m_strRepeatCount);
        TevUtil::DDX_Check(pDX, IDC_SHOW_REPEATS, m_bShowRepeats);
        TevUtil::DDX_CBIndex(pDX, IDC_STATISTICS, m_nStatistics);
        TevUtil::DDX_Check(pDX, IDC_UPDATE, m_bUpdate);
        UpdateControls();
    }
    DDP_PostProcessing(pDX);
}

void CUnknownGridPropPage::checkSampleId(TevUtil::CDataExchange* pDX, const QString& text)
{
    CPhotoTblCtrl* table = Table();
    if (table && !StemIsFree(*table, text)) {
        m_sampleId->setText(table->GetAutoSampleName());
        pDX->Fail();
    }
}

void CUnknownGridPropPage::OnAutoFill()
{
    if (!m_autoFill->isChecked() && Table())
        Table()->ClearAutoFillSelected(FALSE);
    applyEditRules();
}

void CUnknownGridPropPage::applyEditRules()
{
    if (const CPhotoTblCtrl* table = Table())
        ApplyAutoFillEditRules(*table, m_autoFill->isChecked(), m_step, m_sampleId);
}

void CUnknownGridPropPage::applyStatisticsRule()
{
    CPhotoTblCtrl* table = Table();
    if (!table || !m_statistics)
        return;
    bool enabled = false;
    if (!table->IsRecalibrationPending())
        enabled = !table->HaveMeasuredData() ||
                  (table->GetCurrentEntryRow() == 1 && table->GetSampleIDType(1) == PhotoTbl::sampleBlank);
    if (table->IsInstrumentReading())
        enabled = false;
    m_statisticsLabel->setEnabled(enabled);
    m_statistics->setEnabled(enabled);
}

void CUnknownGridPropPage::UpdateControls()
{
    CPhotoTblCtrl* table = Table();
    if (!table || !m_autoFill)
        return;
    const bool reading = table->IsInstrumentReading();
    m_autoFill->setEnabled(!table->GetCurveColumnName().isEmpty() &&
                           table->CalibrationData().m_nCalibrationType != kSinglePointCalibration &&
                           !reading);
    applyEditRules();
    const bool repeats = table->GetRepetitionCount() >= 2;
    m_statisticsLabel->setVisible(repeats);
    m_statistics->setVisible(repeats);
    m_showRepeats->setVisible(repeats);
    SetTabStop(m_statistics, repeats);
    const bool averages = table->HasAverageRows();
    m_showRepeats->setEnabled(averages);
    SetTabStop(m_showRepeats, averages);
    applyStatisticsRule();
}

// ---- the control's page list ----

const GUID* const* CUnknownGridCtrl::GetRawPropPageIDs() const
{
    static const GUID* const kPages[] = {&CLSID_UnknownGridPropPage, &CLSID_UnkViewColsPropPage,
                                         &CLSID_UnkViewRowsPropPage, &CLSID_StockFontPage, nullptr};
    return kPages;
}

} // namespace UnknownGrid

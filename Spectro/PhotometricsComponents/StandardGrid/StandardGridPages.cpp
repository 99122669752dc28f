#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/IPhotoTable.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"
#include "Spectro/PhotometricsComponents/StandardGrid/IStandardGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace StandardGrid {

using PhotoTbl::PageString;
using PhotoTbl::SetTabStop;
using PhotoTbl::VariantNumber;
using PhotoTbl::VariantText;
using Platform::Com::Variant;

namespace {

const OrvexaStringEntry kPageStrings[] = {
    {IDS_STD_PAGE_GENERAL, "General"},
    {IDS_STD_PAGE_COLUMNS, "Columns"},
    {IDS_STD_PAGE_ROWS, "Rows"},
    {IDS_STD_PAGE_FACTOR, "Weight Factor"},
};

constexpr DWORD kColumnsHelp = 22302;
constexpr DWORD kRowsHelp = 22301;

} // namespace

QString stdPageString(Platform::Resources::ResourceHandle language, UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("StandardGridPages"),
                                                             kPageStrings);
    return PageString(language, &builtIn, id);
}

// ---- view pages ----

CStdViewColsPropPage::CStdViewColsPropPage() : CViewColsPropPage(IDS_STD_PAGE_COLUMNS, kColumnsHelp)
{
    setObjectName(QStringLiteral("StandardColumnsPage"));
    setWindowTitle(stdPageString(nullptr, IDS_STD_PAGE_COLUMNS));
}

CLSID CStdViewColsPropPage::GetPageClassID() const
{
    return CLSID_StdViewColsPropPage;
}

QString CStdViewColsPropPage::text(UINT id) const
{
    return id == IDS_STD_PAGE_COLUMNS ? stdPageString(languageLibrary(), id) : CViewColsPropPage::text(id);
}

CStdViewRowsPropPage::CStdViewRowsPropPage() : CViewRowsPropPage(IDS_STD_PAGE_ROWS, kRowsHelp)
{
    setObjectName(QStringLiteral("StandardRowsPage"));
    setWindowTitle(stdPageString(nullptr, IDS_STD_PAGE_ROWS));
}

CLSID CStdViewRowsPropPage::GetPageClassID() const
{
    return CLSID_StdViewRowsPropPage;
}

QString CStdViewRowsPropPage::text(UINT id) const
{
    return id == IDS_STD_PAGE_ROWS ? stdPageString(languageLibrary(), id) : CViewRowsPropPage::text(id);
}

// ---- weight-factor page ----

CFactorPropPage::CFactorPropPage() : CTevOlePpg(kTemplate, IDS_STD_PAGE_FACTOR)
{
    setObjectName(QStringLiteral("StandardFactorPage"));
    // Its texts are the control's own: no language library.
    setWindowTitle(stdPageString(nullptr, IDS_STD_PAGE_FACTOR));
}

CFactorPropPage::~CFactorPropPage() = default;

CLSID CFactorPropPage::GetPageClassID() const
{
    return CLSID_FactorPropPage;
}

QWidget* CFactorPropPage::Control(int id) const
{
    return TevUtil::FindControl(this, id);
}

HRESULT CFactorPropPage::SetObjects(ULONG count, IUnknown** objects)
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_table = nullptr;
    if (count && objects && objects[0])
        m_table = dynamic_cast<CStandardGridCtrl*>(TevOcx::CTevOleControl::FromUnknown(objects[0]));
    const HRESULT hr = CTevOlePpg::SetObjects(count, objects);
    for (TevOcx::CTevOleControl* control : controls())
        m_connections.append(
            connect(control, &TevOcx::CTevOleControl::BoundPropertyChanged, this, [this](DISPID id) {
                // Its own property, and the table's notice that every page needs an update.
                if (id == DISPID_STD_UPDATEFACTORPPG || id == PhotoTbl::DISPID_UPDATELIST)
                    reload();
            }));
    return hr;
}

void CFactorPropPage::reload()
{
    if (isInitialized() && !m_bInExchange)
        UpdateData(FALSE);
}

HRESULT CFactorPropPage::Help(const QString&)
{
    TevUI::HelpCall call;
    call.command = HELP_CONTEXT;
    call.helpId = kHelpContext;
    call.control = this;
    TevUI::WinHelp(call);
    return S_OK;
}

void CFactorPropPage::OnSetPageSite()
{
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Initial &Factor Value:"), this);
    TevUtil::SetControlId(label, IDC_FACTOR_LABEL);
    grid->addWidget(label, 0, 0);
    m_factor = new QLineEdit(this);
    TevUtil::SetControlId(m_factor, IDC_FACTOR);
    label->setBuddy(m_factor);
    grid->addWidget(m_factor, 0, 1);
    m_update = new QCheckBox(this);
    TevUtil::SetControlId(m_update, IDC_UPDATE);
    m_update->setEnabled(false);
    m_update->hide();
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    label->installEventFilter(this);
    m_factor->installEventFilter(this);
    connect(m_factor, &QLineEdit::textEdited, this, [this] {
        if (!m_bInExchange)
            SetModified();
    });
    resize(375, 200);
}

BOOL CFactorPropPage::OnInitDialog()
{
    CTevOlePpg::OnInitDialog();
    UpdateControls();
    return TRUE;
}

void CFactorPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_factor)
        OnSetPageSite();
    m_bInExchange = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_bInExchange};
    if (pDX->m_bSaveAndValidate) {
        TevUtil::DDX_Text(pDX, IDC_FACTOR, m_dFactor);
        // A factor of 0 or below would take its standards out of the fit.
        TevUtil::DDV_Positive(pDX, m_dFactor, 0);
        Variant factor = Variant::fromDouble(m_dFactor);
        DDP_Property(pDX, DISPID_STD_INITIALFACTORVALUE, factor);
        TevUtil::DDX_Check(pDX, IDC_UPDATE, m_bUpdate);
        Variant update = Variant::fromBool(m_bUpdate != 0);
        DDP_Property(pDX, DISPID_STD_UPDATEFACTORPPG, update);
    } else {
        Variant factor, update;
        DDP_Property(pDX, DISPID_STD_INITIALFACTORVALUE, factor);
        DDP_Property(pDX, DISPID_STD_UPDATEFACTORPPG, update);
        m_dFactor = VariantNumber(factor);
        m_bUpdate = VariantNumber(update) != 0;
        TevUtil::DDX_Text(pDX, IDC_FACTOR, m_dFactor);
        TevUtil::DDX_Check(pDX, IDC_UPDATE, m_bUpdate);
    }
    UpdateControls();
    DDP_PostProcessing(pDX);
}

void CFactorPropPage::UpdateControls()
{
    if (m_table && m_factor)
        m_factor->setEnabled(!m_table->IsInstrumentReading());
}

bool CFactorPropPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    const bool f1 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
    const bool menu = event->type() == QEvent::ContextMenu;
    if (control && (f1 || menu)) {
        const int id = TevUtil::ControlId(control);
        TevUI::HelpCall call;
        call.command = f1 ? HELP_WM_HELP : HELP_CONTEXTMENU;
        call.controlId = DWORD(id);
        call.helpId = id == IDC_FACTOR ? kFactorHelp : kFactorLabelHelp;
        call.control = control;
        TevUI::WinHelp(call);
        return true;
    }
    return CTevOlePpg::eventFilter(watched, event);
}

} // namespace StandardGrid

namespace StandardGrid {

namespace {

constexpr int kMaxSampleIdName = 50;
constexpr int kMaxSettingText = 255;
constexpr int kMaxStep = 100;
constexpr int kSinglePoint = 1;

} // namespace

CStandardGridPropPage::CStandardGridPropPage() : CTevOlePpg(kTemplate, 0)
{
    setObjectName(QStringLiteral("StandardGeneralPage"));
    setWindowTitle(stdPageString(nullptr, IDS_STD_PAGE_GENERAL));
}

CStandardGridPropPage::~CStandardGridPropPage() = default;

CLSID CStandardGridPropPage::GetPageClassID() const
{
    return CLSID_StandardGridPropPage;
}

QWidget* CStandardGridPropPage::Control(int id) const
{
    return TevUtil::FindControl(this, id);
}

HRESULT CStandardGridPropPage::SetObjects(ULONG count, IUnknown** objects)
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_table = nullptr;
    if (count && objects && objects[0])
        m_table = dynamic_cast<CStandardGridCtrl*>(TevOcx::CTevOleControl::FromUnknown(objects[0]));
    const HRESULT hr = CTevOlePpg::SetObjects(count, objects);
    for (TevOcx::CTevOleControl* control : controls())
        m_connections.append(
            connect(control, &TevOcx::CTevOleControl::BoundPropertyChanged, this, [this](DISPID id) {
                if (id == DISPID_STD_UPDATESTDPAGE || id == PhotoTbl::DISPID_UPDATELIST)
                    reload();
            }));
    return hr;
}

void CStandardGridPropPage::reload()
{
    if (isInitialized() && !m_bInExchange)
        UpdateData(FALSE);
}

void CStandardGridPropPage::changed()
{
    if (!m_bInExchange)
        SetModified();
}

HRESULT CStandardGridPropPage::Help(const QString&)
{
    TevUI::HelpCall call;
    call.command = HELP_CONTEXT;
    call.helpId = kHelpContext;
    call.control = this;
    TevUI::WinHelp(call);
    return S_OK;
}

void CStandardGridPropPage::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void CStandardGridPropPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    CTevOlePpg::keyPressEvent(event);
}

void CStandardGridPropPage::OnSetPageSite()
{
    setWindowTitle(stdPageString(languageLibrary(), IDS_STD_PAGE_GENERAL));
    auto* grid = new QGridLayout(this);
    auto label = [&](int id, const char* text, int row) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        TevUtil::SetControlId(l, id);
        grid->addWidget(l, row, 0);
        return l;
    };
    label(IDC_DATA_ACQUIRED_LABEL, "Data acquired by:", 0);
    m_dataAcquired = new QLabel(this);
    TevUtil::SetControlId(m_dataAcquired, IDC_DATA_ACQUIRED);
    grid->addWidget(m_dataAcquired, 0, 1);
    QLabel* nameLabel = label(IDC_SAMPLE_ID_LABEL, "Sa&mple ID Name:", 1);
    m_sampleId = new QLineEdit(this);
    m_sampleId->setMaxLength(kMaxSampleIdName);
    TevUtil::SetControlId(m_sampleId, IDC_SAMPLE_ID);
    nameLabel->setBuddy(m_sampleId);
    grid->addWidget(m_sampleId, 1, 1);
    m_autoFill = new QCheckBox(QStringLiteral("&Auto Fill"), this);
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
    m_showRepeats = new QCheckBox(QStringLiteral("&Show Repeats"), this);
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

BOOL CStandardGridPropPage::OnInitDialog()
{
    CTevOlePpg::OnInitDialog();
    UpdateControls();
    return TRUE;
}

void CStandardGridPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_autoFill)
        OnSetPageSite();
    m_bInExchange = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_bInExchange};
    // Once measured, the statistics row stays as it was chosen.
    if (m_table && m_table->HaveMeasuredData()) {
        m_statisticsLabel->setEnabled(false);
        m_statistics->setEnabled(false);
    }
    if (pDX->m_bSaveAndValidate) {
        TevUtil::DDX_Check(pDX, IDC_AUTO_FILL, m_bAutoFill);
        Variant autoFill = Variant::fromBool(m_bAutoFill != 0);
        DDP_Property(pDX, DISPID_STD_AUTOFILLSELECTED, autoFill);
        if (m_bAutoFill) {
            TevUtil::DDX_Text(pDX, IDC_STEP, m_nStepValue);
            TevUtil::DDV_MinMaxInt(pDX, m_nStepValue, 1, kMaxStep);
            Variant step = Variant::fromLong(m_nStepValue);
            DDP_Property(pDX, DISPID_STD_STEPVALUE, step);
        }
        pDX->PrepareEditCtrl(IDC_SAMPLE_ID);
        const QString typed = m_sampleId->text();
        checkSampleId(pDX, typed);
        m_strSampleIdName = typed;
        Variant name = Variant::fromString(m_strSampleIdName);
        DDP_Property(pDX, DISPID_STD_DEFAULTSAMPLEIDNAME, name);
        Variant acquired = Variant::fromString(m_dataAcquired->text().left(kMaxSettingText));
        DDP_Property(pDX, DISPID_STD_DATAACQUIREDSETTING, acquired);
        TevUtil::DDX_Check(pDX, IDC_SHOW_REPEATS, m_bShowRepeats);
        Variant showRepeats = Variant::fromBool(m_bShowRepeats != 0);
        DDP_Property(pDX, DISPID_STD_SHOWREPEATS, showRepeats);
        Variant repeats = Variant::fromString(m_repeatCount->text().left(kMaxSettingText));
        DDP_Property(pDX, DISPID_STD_REPEATCOUNT, repeats);
        TevUtil::DDX_CBIndex(pDX, IDC_STATISTICS, m_nStatistics);
        Variant statistics = Variant::fromLong(m_nStatistics);
        DDP_Property(pDX, DISPID_STD_STANDARDDISTRIBUTION, statistics);
        TevUtil::DDX_Check(pDX, IDC_UPDATE, m_bUpdate);
        Variant update = Variant::fromBool(m_bUpdate != 0);
        DDP_Property(pDX, DISPID_STD_UPDATESTDPAGE, update);
    } else {
        Variant autoFill, step, name, acquired, showRepeats, repeats, statistics, update;
        DDP_Property(pDX, DISPID_STD_AUTOFILLSELECTED, autoFill);
        DDP_Property(pDX, DISPID_STD_STEPVALUE, step);
        DDP_Property(pDX, DISPID_STD_DEFAULTSAMPLEIDNAME, name);
        DDP_Property(pDX, DISPID_STD_DATAACQUIREDSETTING, acquired);
        DDP_Property(pDX, DISPID_STD_SHOWREPEATS, showRepeats);
        DDP_Property(pDX, DISPID_STD_REPEATCOUNT, repeats);
        DDP_Property(pDX, DISPID_STD_STANDARDDISTRIBUTION, statistics);
        DDP_Property(pDX, DISPID_STD_UPDATESTDPAGE, update);
        m_bAutoFill = VariantNumber(autoFill) != 0;
        m_nStepValue = int(VariantNumber(step));
        m_strSampleIdName = VariantText(name).left(kMaxSampleIdName);
        m_bShowRepeats = VariantNumber(showRepeats) != 0;
        m_nStatistics = int(VariantNumber(statistics));
        m_bUpdate = VariantNumber(update) != 0;
        TevUtil::DDX_Check(pDX, IDC_AUTO_FILL, m_bAutoFill);
        TevUtil::DDX_Text(pDX, IDC_STEP, m_nStepValue);
        m_sampleId->setText(m_strSampleIdName);
        m_dataAcquired->setText(VariantText(acquired).left(kMaxSettingText));
        m_repeatCount->setText(VariantText(repeats).left(kMaxSettingText));
        TevUtil::DDX_Check(pDX, IDC_SHOW_REPEATS, m_bShowRepeats);
        TevUtil::DDX_CBIndex(pDX, IDC_STATISTICS, m_nStatistics);
        TevUtil::DDX_Check(pDX, IDC_UPDATE, m_bUpdate);
        UpdateControls();
    }
    DDP_PostProcessing(pDX);
}

void CStandardGridPropPage::checkSampleId(TevUtil::CDataExchange* pDX, const QString& text)
{
    if (m_table && !StemIsFree(*m_table, text)) {
        m_sampleId->setText(m_table->GetAutoSampleName());
        pDX->Fail();
    }
}

void CStandardGridPropPage::OnAutoFill()
{
    if (m_table && !m_autoFill->isChecked())
        m_table->ClearAutoFillSelected(FALSE);
    applyEditRules();
}

void CStandardGridPropPage::applyEditRules()
{
    if (m_table && m_autoFill)
        ApplyAutoFillEditRules(*m_table, m_autoFill->isChecked(), m_step, m_sampleId);
}

void CStandardGridPropPage::UpdateControls()
{
    CStandardGridCtrl* table = m_table;
    if (!table || !m_autoFill)
        return;
    m_autoFill->setEnabled(!table->GetCurveColumnName().isEmpty() &&
                           table->CalibrationData().m_nCalibrationType != kSinglePoint &&
                           !table->IsInstrumentReading());
    applyEditRules();
    const bool repeats = table->GetRepetitionCount() >= 2;
    m_statisticsLabel->setVisible(repeats);
    m_statistics->setVisible(repeats);
    m_showRepeats->setVisible(repeats);
    const bool averages = table->HasAverageRows();
    m_showRepeats->setEnabled(averages);
    SetTabStop(m_showRepeats, averages);
    const bool open = !table->HaveMeasuredData();
    m_statisticsLabel->setEnabled(open);
    m_statistics->setEnabled(open);
    SetTabStop(m_statistics, open && repeats);
}

} // namespace StandardGrid

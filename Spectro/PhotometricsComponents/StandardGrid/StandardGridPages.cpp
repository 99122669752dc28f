#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/StandardGrid/IStandardGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace StandardGrid {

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

double number(const Variant& v)
{
    Variant d;
    return SUCCEEDED(VariantChangeType(&d, &v, 0, VT_R8)) ? d.dblVal : 0.0;
}

} // namespace

QString stdPageString(Platform::Resources::ResourceHandle language, UINT id)
{
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("StandardGridPages"),
                                                             kPageStrings);
    QString text;
    if (language && Platform::Resources::loadString(language, id, text))
        return text;
    Platform::Resources::loadString(&builtIn, id, text);
    return text;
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
                if (id == DISPID_STD_UPDATEFACTORPPG)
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
        m_dFactor = number(factor);
        m_bUpdate = number(update) != 0;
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

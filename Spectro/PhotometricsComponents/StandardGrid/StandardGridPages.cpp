/*
 * Supplies the property pages of the standards table. The general, columns and rows pages are
 * mostly data: each hands a constant description to a shared base page, which does the work. The
 * weight-factor page is written out here: it builds its controls, moves the initial factor between
 * its edit and the table through DoDataExchange, and closes the edit while the instrument is read.
 * Captions of all four pages come from one string table through stdPageString.
 */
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

using PhotoTbl::VariantNumber;
using Platform::Com::Variant;

namespace {

const OrvexaStringEntry kPageStrings[] = {
    {IDS_STD_PAGE_GENERAL, "General"},
    {IDS_STD_PAGE_COLUMNS, "Columns"},
    {IDS_STD_PAGE_ROWS, "Rows"},
    {IDS_STD_PAGE_FACTOR, "Weight Factor"},
};
const PhotoTbl::TableTexts kPageTexts{"StandardGridPages", kPageStrings};

// The member names columns and rows pick the entry that each page constructor below passes to its
// base, so the order of the two entries matters.
const PhotoTbl::TableViewPageKinds kViewPages{
    {CLSID_StdViewColsPropPage, IDS_STD_PAGE_COLUMNS, 22302, "StandardColumnsPage", stdPageString, false},
    {CLSID_StdViewRowsPropPage, IDS_STD_PAGE_ROWS, 22301, "StandardRowsPage", stdPageString, false}};

} // namespace

// The language handle may be null, as the weight-factor page passes it.
QString stdPageString(Platform::Resources::ResourceHandle language, UINT id)
{
    return PhotoTbl::tablePageText<kPageTexts>(language, id);
}

CStdViewColsPropPage::CStdViewColsPropPage() : CTableViewColsPropPage(kViewPages.columns) {}

CStdViewRowsPropPage::CStdViewRowsPropPage() : CTableViewRowsPropPage(kViewPages.rows) {}

// ---- weight-factor page ----

CFactorPropPage::CFactorPropPage()
    : CTablePropPage(kTemplate, IDS_STD_PAGE_FACTOR, kHelpContext),
      m_updateFlag(IDC_UPDATE, DISPID_STD_UPDATEFACTORPPG)
{
    setObjectName(QStringLiteral("StandardFactorPage"));
    // Its texts are the control's own: no language library.
    setWindowTitle(stdPageString(nullptr, IDS_STD_PAGE_FACTOR));
}

CLSID CFactorPropPage::GetPageClassID() const
{
    return CLSID_FactorPropPage;
}

// A true answer makes the page load its values from the table again.
bool CFactorPropPage::ReloadsOn(DISPID id) const
{
    // Its own property, and the table's notice that every page needs an update.
    return id == DISPID_STD_UPDATEFACTORPPG || id == PhotoTbl::DISPID_UPDATELIST;
}

// Builds the controls and gives them the IDs by which DoDataExchange and the help filter find
// them.
void CFactorPropPage::OnSetPageSite()
{
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Initial &Factor Value:"), this);
    TevUtil::SetControlId(label, IDC_FACTOR_LABEL);
    grid->addWidget(label, 0, 0);
    m_factor = new QLineEdit(this);
    TevUtil::SetControlId(m_factor, IDC_FACTOR);
    // The buddy link makes the label's Alt+F shortcut move the focus to the edit.
    label->setBuddy(m_factor);
    grid->addWidget(m_factor, 0, 1);
    m_updateFlag.Create(this);
    // Column 2 and row 1 are empty and take up the spare space, which keeps the label and the edit
    // in the top left corner.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    label->installEventFilter(this);
    m_factor->installEventFilter(this);
    // textEdited fires for typing but not for setText, so a value put in by the program does not
    // mark the page as changed.
    connect(m_factor, &QLineEdit::textEdited, this, [this] { changed(); });
    resize(375, 200);
}

// Runs in both directions: with m_bSaveAndValidate set, from the edit to the table; otherwise from
// the table to the edit. The same DDP_Property call writes or reads the property accordingly.
void CFactorPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // An exchange can arrive before the controls exist, so they are built on demand.
    if (!m_factor)
        OnSetPageSite();
    Exchange exchange(*this);
    if (pDX->m_bSaveAndValidate) {
        // The text is read and checked before the property is written, so the order of these steps
        // matters.
        TevUtil::DDX_Text(pDX, IDC_FACTOR, m_dFactor);
        // A factor of 0 or below would take its standards out of the fit.
        TevUtil::DDV_Positive(pDX, m_dFactor, 0);
        Variant factor = Variant::fromDouble(m_dFactor);
        DDP_Property(pDX, DISPID_STD_INITIALFACTORVALUE, factor);
        m_updateFlag.Exchange(*this, pDX);
    } else {
        Variant factor;
        DDP_Property(pDX, DISPID_STD_INITIALFACTORVALUE, factor);
        m_dFactor = VariantNumber(factor);
        TevUtil::DDX_Text(pDX, IDC_FACTOR, m_dFactor);
        m_updateFlag.Exchange(*this, pDX);
    }
    // Done in both directions, since the instrument may have started or stopped reading since the
    // last exchange.
    UpdateControls();
    DDP_PostProcessing(pDX);
}

void CFactorPropPage::UpdateControls()
{
    // Without a table or before the edit is built there is nothing to decide, and the edit keeps
    // its state.
    if (Table() && m_factor)
        m_factor->setEnabled(!Table()->IsInstrumentReading());
}

bool CFactorPropPage::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    const bool f1 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
    const bool menu = event->type() == QEvent::ContextMenu;
    // Returning true for F1 and context menu events ends their handling here, so the edit does not
    // open its own menu as well. Other events go on to the base class.
    if (control && (f1 || menu)) {
        const int id = TevUtil::ControlId(control);
        TevUI::HelpCall call;
        call.command = f1 ? HELP_WM_HELP : HELP_CONTEXTMENU;
        call.controlId = DWORD(id);
        // The filter is installed on two widgets, so an ID other than the edit's means the label.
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

// The fields are filled by position. The control IDs and the property IDs are each plain numbers,
// so two swapped entries would still compile and tie a control to the wrong role; keep their order
// in step with Kind.
const PhotoTbl::CAcquisitionPropPage::Kind kGeneralPage = {
    "StandardGeneralPage",
    CStandardGridPropPage::kTemplate,
    IDS_STD_PAGE_GENERAL,
    CStandardGridPropPage::kHelpContext,
    stdPageString,
    {CStandardGridPropPage::IDC_DATA_ACQUIRED_LABEL, CStandardGridPropPage::IDC_DATA_ACQUIRED,
     CStandardGridPropPage::IDC_SAMPLE_ID_LABEL, CStandardGridPropPage::IDC_SAMPLE_ID,
     CStandardGridPropPage::IDC_AUTO_FILL, CStandardGridPropPage::IDC_STEP_LABEL,
     CStandardGridPropPage::IDC_STEP, CStandardGridPropPage::IDC_REPEAT_LABEL,
     CStandardGridPropPage::IDC_REPEAT_COUNT, CStandardGridPropPage::IDC_SHOW_REPEATS,
     CStandardGridPropPage::IDC_STATISTICS_LABEL, CStandardGridPropPage::IDC_STATISTICS,
     CStandardGridPropPage::IDC_UPDATE},
    {DISPID_STD_AUTOFILLSELECTED, DISPID_STD_STEPVALUE, DISPID_STD_DEFAULTSAMPLEIDNAME,
     DISPID_STD_DATAACQUIREDSETTING, DISPID_STD_SHOWREPEATS, DISPID_STD_REPEATCOUNT,
     DISPID_STD_STANDARDDISTRIBUTION, DISPID_STD_UPDATESTDPAGE},
    PhotoTbl::DISPID_UPDATELIST,
    "Data acquired by:",
    "&Auto Fill",
    "&Show Repeats",
    true,
    true,
    // Once measured, the statistics row stays as it was chosen.
    [](PhotoTbl::CPhotoTblCtrl& table) { return !table.Automation().HaveMeasuredData(); },
};

} // namespace

CStandardGridPropPage::CStandardGridPropPage() : CAcquisitionPropPage(kGeneralPage) {}

CLSID CStandardGridPropPage::GetPageClassID() const
{
    return CLSID_StandardGridPropPage;
}

} // namespace StandardGrid

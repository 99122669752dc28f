/*
 * Builds the General, columns and rows pages of the SEP table and moves the General page's values
 * between its controls and the table's properties. The columns and rows pages only hand their
 * entry of one settings table to the framework's view pages. On the General page, OnSetPageSite
 * creates the controls and DoDataExchange copies values in either direction through the page's
 * members. A load ends in UpdateControls, which decides from the table's state which controls take
 * input. The private row queries use the table without a null test, so they rely on their caller
 * having checked it.
 */
#include "Spectro/PhotometricsComponents/SepGrid/SepGridPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/ISepGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace SepGrid {

using PhotoTbl::SetTabStop;
using PhotoTbl::VariantNumber;
using PhotoTbl::VariantText;
using Platform::Com::Variant;

namespace {

// The table's own page texts; English ones come from its language library.
const OrvexaStringEntry kPageStrings[] = {
    {IDS_SEP_PAGE_GENERAL, "常规"},
    {IDS_SEP_PAGE_COLUMNS, "列"},
    {IDS_SEP_PAGE_ROWS, "行"},
    {IDS_SEP_PAGE_SAMPLE_ID, "样品ID名称(&M):"},
    {IDS_SEP_PAGE_AUTO_FILL, "自动填充(&A)"},
    {IDS_SEP_PAGE_STEP, "步长值(&T):"},
    {IDS_SEP_PAGE_SAMPLES, "样品数(&P):"},
    {IDS_SEP_PAGE_REPEATS, "重复次数(&R):"},
    {IDS_SEP_PAGE_SHOW_REPEATS, "显示重复(&S)"},
    {PhotoTbl::IDS_COLUMNS, "列"},
    {PhotoTbl::IDS_ROWS, "行"},
    {PhotoTbl::IDS_STATUS, "状态"},
    {PhotoTbl::IDS_SHOW, "显示"},
    {PhotoTbl::IDS_HIDE, "隐藏"},
    {PhotoTbl::IDS_BUTTON_HIDE, "隐藏(&H)"},
    {PhotoTbl::IDS_BUTTON_SHOW, "显示(&S)"},
    {PhotoTbl::IDS_BUTTON_SHOW_ALL, "全部显示(&O)"},
};

// Template argument of both lookups below, so the built-in module and the single-text lookup draw
// on the same entries.
const PhotoTbl::TableTexts kPageTexts{"SepGridPages", kPageStrings};

// Columns first, then rows: the two page constructors pick their entry by member name. Both
// entries name sepPageString as the source of their texts.
const PhotoTbl::TableViewPageKinds kViewPages{
    {CLSID_SepViewColsPropPage, IDS_SEP_PAGE_COLUMNS, 22502, "SepColumnsPage", sepPageString, true},
    {CLSID_SepViewRowsPropPage, IDS_SEP_PAGE_ROWS, 22501, "SepRowsPage", sepPageString, true}};

} // namespace

Platform::Resources::ResourceHandle sepPagesBuiltInResources()
{
    return PhotoTbl::tableTextModule<kPageTexts>();
}

QString sepPageString(Platform::Resources::ResourceHandle language, UINT id)
{
    return PhotoTbl::tablePageText<kPageTexts>(language, id);
}

CSepViewColsPropPage::CSepViewColsPropPage() : CTableViewColsPropPage(kViewPages.columns) {}

CSepViewRowsPropPage::CSepViewRowsPropPage() : CTableViewRowsPropPage(kViewPages.rows) {}

// ---- general page ----

CSepGridPropPage::CSepGridPropPage()
    : CTablePropPage(kTemplate, 0, kHelpContext), m_updateFlag(IDC_UPDATE, DISPID_SEP_UPDATEPAGE)
{
    // No site is known yet, so the caption comes from the built-in texts; OnSetPageSite sets it
    // again once the language library can be asked.
    setObjectName(QStringLiteral("SepGeneralPage"));
    setWindowTitle(sepPageString(nullptr, IDS_SEP_PAGE_GENERAL));
}

CLSID CSepGridPropPage::GetPageClassID() const
{
    return CLSID_SepGridPropPage;
}

// Null when there is no table or it is of another kind, so callers test the result before using
// it.
CSepGridCtrl* CSepGridPropPage::table() const
{
    return dynamic_cast<CSepGridCtrl*>(Table());
}

bool CSepGridPropPage::ReloadsOn(DISPID id) const
{
    return id == DISPID_SEP_UPDATEPAGE || id == kSepUpdateListId;
}

void CSepGridPropPage::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting ends the event here; an ignored one would travel on to the parent widget and could
    // open a menu there.
    event->accept();
}

void CSepGridPropPage::OnSetPageSite()
{
    const Platform::Resources::ResourceHandle language = languageLibrary();
    setWindowTitle(sepPageString(language, IDS_SEP_PAGE_GENERAL));
    auto* grid = new QGridLayout(this);
    // Adds one labelled edit to a grid row. The buddy link makes the label's & shortcut move the
    // focus to the edit.
    auto edit = [&](int labelId, UINT text, int editId, int row) {
        auto* label = new QLabel(sepPageString(language, text), this);
        TevUtil::SetControlId(label, labelId);
        grid->addWidget(label, row, 0);
        auto* e = new QLineEdit(this);
        TevUtil::SetControlId(e, editId);
        label->setBuddy(e);
        grid->addWidget(e, row, 1);
        // textEdited comes from typing only, not from setText, so loading values does not mark the
        // page as changed.
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
        return e;
    };
    m_sampleId = edit(IDC_SAMPLE_ID_LABEL, IDS_SEP_PAGE_SAMPLE_ID, IDC_SAMPLE_ID, 0);
    m_sampleId->setMaxLength(kMaxSampleIdName);
    m_autoFill = new QCheckBox(sepPageString(language, IDS_SEP_PAGE_AUTO_FILL), this);
    TevUtil::SetControlId(m_autoFill, IDC_AUTO_FILL);
    // Spans the label and edit columns, since a check box carries its own text.
    grid->addWidget(m_autoFill, 1, 0, 1, 2);
    m_step = edit(IDC_STEP_LABEL, IDS_SEP_PAGE_STEP, IDC_STEP, 2);
    m_samples = edit(IDC_SAMPLES_LABEL, IDS_SEP_PAGE_SAMPLES, IDC_SAMPLES, 3);
    m_repeatCount = edit(IDC_REPEAT_LABEL, IDS_SEP_PAGE_REPEATS, IDC_REPEAT_COUNT, 4);
    m_showRepeats = new QCheckBox(sepPageString(language, IDS_SEP_PAGE_SHOW_REPEATS), this);
    TevUtil::SetControlId(m_showRepeats, IDC_SHOW_REPEATS);
    grid->addWidget(m_showRepeats, 5, 0, 1, 2);
    m_updateFlag.Create(this);
    // Column 2 and row 6 hold no control; they take the spare space and keep the controls together
    // at the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);

    // clicked is not emitted by setChecked, so only the user's own click marks the page changed
    // and runs the automatic-fill step.
    connect(m_autoFill, &QCheckBox::clicked, this, [this] {
        changed();
        OnAutoFill();
    });
    connect(m_showRepeats, &QCheckBox::clicked, this, [this] { changed(); });
    resize(375, 165);
}

void CSepGridPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    // An exchange can come before the controls exist, and everything below dereferences them. The
    // check box pointer serves as the mark that they were built.
    if (!m_autoFill)
        OnSetPageSite();
    Exchange exchange(*this);
    CSepGridCtrl* table = this->table();
    const bool measured = table && table->Automation().HaveMeasuredData();
    if (pDX->m_bSaveAndValidate) {
        m_updateFlag.Exchange(*this, pDX);
        TevUtil::DDX_Check(pDX, IDC_AUTO_FILL, m_bAutoFill);
        Variant autoFill = Variant::fromBool(m_bAutoFill != 0);
        DDP_Property(pDX, DISPID_SEP_AUTOFILLSELECTED, autoFill);
        // Without Auto Fill the step stays the table's.
        if (m_bAutoFill) {
            TevUtil::DDX_Text(pDX, IDC_STEP, m_nStepValue);
            TevUtil::DDV_MinMaxInt(pDX, m_nStepValue, kMinStep, kMaxStep);
            Variant step = Variant::fromLong(m_nStepValue);
            DDP_Property(pDX, DISPID_SEP_STEPVALUE, step);
        }
        // The name is read straight from the edit instead of through DDX_Text, so the edit is
        // prepared by hand before its check.
        pDX->PrepareEditCtrl(IDC_SAMPLE_ID);
        const QString typed = m_sampleId->text();
        checkSampleId(pDX, typed, true);
        m_strSampleIdName = typed;
        Variant name = Variant::fromString(m_strSampleIdName);
        DDP_Property(pDX, DISPID_SEP_DEFAULTSAMPLEIDNAME, name);
        // Kept because DDX_Text overwrites the member, and the comparison below needs the old
        // count.
        const int previousRepeats = m_nRepeatCount;
        TevUtil::DDX_Text(pDX, IDC_REPEAT_COUNT, m_nRepeatCount);
        TevUtil::DDV_MinMaxInt(pDX, m_nRepeatCount, kMinRepeats, kMaxRepeats);
        Variant repeats = Variant::fromLong(m_nRepeatCount);
        DDP_Property(pDX, DISPID_SEP_REPEATCOUNT, repeats);
        // Show Repeats has a meaning from two repeats on: going from 1 to 3 brings the box up,
        // going back to 1 hides it. An unchanged count, or a table with measured data, leaves its
        // visibility alone.
        if (!measured && m_nRepeatCount != previousRepeats)
            m_showRepeats->setVisible(m_nRepeatCount >= 2);
        TevUtil::DDX_Check(pDX, IDC_SHOW_REPEATS, m_bShowRepeats);
        Variant showRepeats = Variant::fromBool(m_bShowRepeats != 0);
        DDP_Property(pDX, DISPID_SEP_SHOWREPEATS, showRepeats);
        TevUtil::DDX_Text(pDX, IDC_SAMPLES, m_nSamples);
        TevUtil::DDV_MinMaxInt(pDX, m_nSamples, kMinSamples, kMaxSamples);
        Variant samples = Variant::fromLong(m_nSamples);
        DDP_Property(pDX, DISPID_SEP_SEPSAMPLESCNT, samples);
        // A full-size set takes no more automatic IDs.
        m_autoFill->setEnabled(m_nSamples < kMaxSamples && !measured);
        applyEditRules();
    } else {
        Variant autoFill, name, step, showRepeats, repeats, samples;
        DDP_Property(pDX, DISPID_SEP_AUTOFILLSELECTED, autoFill);
        DDP_Property(pDX, DISPID_SEP_DEFAULTSAMPLEIDNAME, name);
        DDP_Property(pDX, DISPID_SEP_STEPVALUE, step);
        DDP_Property(pDX, DISPID_SEP_SHOWREPEATS, showRepeats);
        DDP_Property(pDX, DISPID_SEP_REPEATCOUNT, repeats);
        DDP_Property(pDX, DISPID_SEP_SEPSAMPLESCNT, samples);
        m_bAutoFill = VariantNumber(autoFill) != 0;
        // Cut to the edit's own limit, so the member and the shown text agree: a name of 60
        // characters keeps its first 50.
        m_strSampleIdName = VariantText(name).left(kMaxSampleIdName);
        m_nStepValue = int(VariantNumber(step));
        m_bShowRepeats = VariantNumber(showRepeats) != 0;
        m_nRepeatCount = int(VariantNumber(repeats));
        m_nSamples = int(VariantNumber(samples));
        TevUtil::DDX_Check(pDX, IDC_AUTO_FILL, m_bAutoFill);
        m_sampleId->setText(m_strSampleIdName);
        TevUtil::DDX_Text(pDX, IDC_STEP, m_nStepValue);
        TevUtil::DDX_Check(pDX, IDC_SHOW_REPEATS, m_bShowRepeats);
        TevUtil::DDX_Text(pDX, IDC_REPEAT_COUNT, m_nRepeatCount);
        TevUtil::DDX_Text(pDX, IDC_SAMPLES, m_nSamples);
        m_updateFlag.Exchange(*this, pDX);
        // Comes last, because what may be edited depends on the table and not on the values just
        // shown.
        UpdateControls();
    }
    DDP_PostProcessing(pDX);
}

// Only the sample count is set again here; the repeat count keeps the state UpdateControls gave
// it.
void CSepGridPropPage::AfterAutoFill()
{
    // The reading state is not asked here: a click comes only while the box is open.
    if (CSepGridCtrl* table = this->table())
        m_samples->setEnabled(!table->Automation().HaveMeasuredData() && gridRows() <= 1);
}

bool CSepGridPropPage::setComplete() const
{
    QStringList ids;
    table()->SampleRows().GetGridSampleIds(ids, FALSE);
    // The set is closed when its last ID is the result row's. The empty test must come first, as
    // last() needs an element.
    return !ids.isEmpty() && ids.last() == sepString(IDS_SEP_RESULT_ID);
}

// Counts the sample IDs the grid returns, which is not the grid's own row count.
int CSepGridPropPage::gridRows() const
{
    QStringList ids;
    table()->SampleRows().GetGridSampleIds(ids, FALSE);
    return int(ids.size());
}

bool CSepGridPropPage::canTakeSampleRows() const
{
    return table()->SepRows().CanAddSampleRow();
}

void CSepGridPropPage::UpdateControls()
{
    CSepGridCtrl* table = this->table();
    // May be called with another kind of table or before the controls are built; then there is
    // nothing to set.
    if (!table || !m_autoFill)
        return;
    const bool repeats = table->RepetitionCount() >= 2;
    const bool averages = table->RowOperations().HasAverageRows();
    if (!table->SepAutomation().HaveCalibrationData() || setComplete()) {
        // The casts give the list one element type; a mix of edit and check box pointers would not
        // compile.
        for (QWidget* w : {static_cast<QWidget*>(m_sampleId), static_cast<QWidget*>(m_autoFill),
                           static_cast<QWidget*>(m_step), static_cast<QWidget*>(m_samples),
                           static_cast<QWidget*>(m_repeatCount)})
            w->setEnabled(false);
        m_showRepeats->setVisible(repeats);
        // Even in a locked set the repeat rows can be shown or hidden once there are averages.
        // Without averages the box keeps the enabled state it had.
        if (averages) {
            m_showRepeats->setEnabled(true);
            SetTabStop(m_showRepeats, true);
        }
        return;
    }
    const bool reading = table->IsInstrumentReading();
    m_autoFill->setEnabled(canTakeSampleRows() && !reading);
    applyEditRules();
    // One rule for both counts: no measured data, at most one sample ID and no reading under way.
    // Two IDs lock them even if nothing was measured.
    const bool sizeOpen = !table->Automation().HaveMeasuredData() && gridRows() <= 1 && !reading;
    m_samples->setEnabled(sizeOpen);
    m_repeatCount->setEnabled(sizeOpen);
    m_showRepeats->setVisible(repeats);
    // Unlike in the locked case, a running reading closes the box here, and its tab stop follows
    // in both directions.
    const bool showOpen = averages && !reading;
    m_showRepeats->setEnabled(showOpen);
    SetTabStop(m_showRepeats, showOpen);
}

} // namespace SepGrid

/*
 * Shows a table's settings on property pages, loads them from the table's properties and saves
 * them back. CTablePropPage holds what pages share: it watches the table's objects, reloads on
 * chosen property changes, marks the page modified and checks the sample ID. CAcquisitionPropPage
 * builds its controls in code from a Kind, which supplies the IDs, texts and properties, so one
 * class serves several tables. DoDataExchange is the centre: it needs the controls built first,
 * and then moves values one way or the other between properties, fields and controls.
 * UpdateControls afterwards sets what is enabled and visible from the table's state.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/TablePropPage.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/Validation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PageValues.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace PhotoTbl {

using Platform::Com::Variant;

namespace {

// Limits both ways in: the edit accepts no more than 50 characters, and a longer name loaded from
// the table is cut to its first 50.
constexpr int kMaxSampleIdName = 50;
constexpr int kMaxSettingText = 255;
// The calibration type of a single-point calibration: no automatic IDs then.
constexpr int kSinglePointCalibration = 1;

} // namespace

// ---- what every page shares ----

CTablePropPage::CTablePropPage(UINT templateId, UINT captionId, DWORD helpContext)
    : CTevOlePpg(templateId, captionId), m_helpContext(helpContext)
{
}

CTablePropPage::~CTablePropPage() = default;

QWidget* CTablePropPage::Control(int id) const
{
    // Finds a control by the ID given with SetControlId, so an ID must be unique within the page.
    return TevUtil::FindControl(this, id);
}

HRESULT CTablePropPage::SetObjects(ULONG count, IUnknown** objects)
{
    // Taken before the base call, so m_objects already holds the new set should that call lead to
    // a load of the page.
    m_objects.Take(count, objects);
    const HRESULT hr = CTevOlePpg::SetObjects(count, objects);
    // ReloadsOn is asked at each notification, so every page class chooses which properties
    // refresh it. The host gets the base call's result, whatever the watch does.
    m_objects.Watch(
        controls(), this, [this](DISPID id) { return ReloadsOn(id); }, [this] { reload(); });
    return hr;
}

void CTablePropPage::reload()
{
    // Skipped during an exchange: a save writes properties, and a notification from one of them
    // would otherwise load old values over controls not saved yet. Before the page is initialized
    // there is nothing to refresh.
    if (isInitialized() && !m_bInExchange)
        UpdateData(FALSE);
}

void CTablePropPage::changed()
{
    // Values set by the page itself during an exchange are no edits by the user and must not mark
    // it modified.
    if (!m_bInExchange)
        SetModified();
}

HRESULT CTablePropPage::Help(const QString&)
{
    TevUI::HelpCall call;
    call.command = HELP_CONTEXT;
    call.helpId = m_helpContext;
    call.control = this;
    TevUI::WinHelp(call);
    return S_OK;
}

BOOL CTablePropPage::OnInitDialog()
{
    CTevOlePpg::OnInitDialog();
    UpdateControls();
    return TRUE;
}

void CTablePropPage::checkSampleId(TevUtil::CDataExchange* pDX, const QString& text, bool emptyRefused)
{
    CPhotoTblCtrl* table = Table();
    if (!table || !m_sampleId)
        return;
    const QString stem = table->RowOperations().GetAutoSampleName();
    // An empty ID, where refused, fails only if the table has a stem to fall back on; other texts
    // fail when StemIsFree says no. With stem "S", an empty text puts "S" back and fails; with an
    // empty stem it passes, since there is nothing to restore.
    if (emptyRefused && text.isEmpty() ? !stem.isEmpty() : !StemIsFree(*table, text)) {
        m_sampleId->setText(stem);
        pDX->Fail();
    }
}

void CTablePropPage::OnAutoFill()
{
    CPhotoTblCtrl* table = Table();
    if (!table || !m_autoFill)
        return;
    // Only switching off clears the table's selection. The edit rules follow in both cases,
    // because they depend on the box's new state.
    if (!m_autoFill->isChecked())
        table->RowOperations().ClearAutoFillSelected(FALSE);
    applyEditRules();
    AfterAutoFill();
}

void CTablePropPage::applyEditRules()
{
    if (const CPhotoTblCtrl* table = Table(); table && m_autoFill)
        ApplyAutoFillEditRules(*table, m_autoFill->isChecked(), m_step, m_sampleId);
}

// ---- the general page of the standards and unknown-sample tables ----

CAcquisitionPropPage::CAcquisitionPropPage(const Kind& kind)
    : CTablePropPage(kind.templateId, 0, kind.helpContext), m_kind(kind),
      m_updateFlag(kind.ids.update, kind.properties.update)
{
    setObjectName(QString::fromLatin1(kind.objectName));
    // There is no language library yet, so the caption is made without one; OnSetPageSite sets it
    // again with the library.
    setWindowTitle(kind.caption(nullptr, kind.captionId));
}

CAcquisitionPropPage::~CAcquisitionPropPage() = default;

bool CAcquisitionPropPage::ReloadsOn(DISPID id) const
{
    return id == m_kind.properties.update || id == m_kind.alsoReloadsOn;
}

void CAcquisitionPropPage::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event without acting keeps it from passing on to the parent widget.
    if (m_kind.quietHelpKeys)
        event->accept();
    else
        CTablePropPage::contextMenuEvent(event);
}

void CAcquisitionPropPage::keyPressEvent(QKeyEvent* event)
{
    // Only plain F1 is swallowed; F1 with a modifier such as Shift still reaches the base class.
    if (m_kind.quietHelpKeys && event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    CTablePropPage::keyPressEvent(event);
}

// Builds the controls and must run once per page, as a second run would create them all again.
// DoDataExchange takes a null m_autoFill as the sign that it has not run. Every control gets its
// ID here, because the exchange finds controls by ID.
void CAcquisitionPropPage::OnSetPageSite()
{
    const auto& ids = m_kind.ids;
    setWindowTitle(m_kind.caption(languageLibrary(), m_kind.captionId));
    auto* grid = new QGridLayout(this);
    auto label = [&](int id, const char* text, int row) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        TevUtil::SetControlId(l, id);
        grid->addWidget(l, row, 0);
        return l;
    };
    auto check = [&](int id, const char* text, int row) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        TevUtil::SetControlId(box, id);
        grid->addWidget(box, row, 0, 1, 2);
        return box;
    };
    auto edit = [&](QLabel* buddy, int id, int row) {
        auto* e = new QLineEdit(this);
        TevUtil::SetControlId(e, id);
        buddy->setBuddy(e);
        grid->addWidget(e, row, 1);
        // textEdited fires for typing but not for setText, so loading a value does not mark the
        // page modified. The clicked and activated signals used below likewise come from the user
        // only.
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
        return e;
    };
    label(ids.dataAcquiredLabel, m_kind.dataAcquiredLabel, 0);
    m_dataAcquired = new QLabel(this);
    TevUtil::SetControlId(m_dataAcquired, ids.dataAcquired);
    grid->addWidget(m_dataAcquired, 0, 1);
    m_sampleId = edit(label(ids.sampleIdLabel, "Sa&mple ID Name:", 1), ids.sampleId, 1);
    m_sampleId->setMaxLength(kMaxSampleIdName);
    m_autoFill = check(ids.autoFill, m_kind.autoFillText, 2);
    m_step = edit(label(ids.stepLabel, "Step &Value:", 3), ids.step, 3);
    label(ids.repeatLabel, "Repetition Count:", 4);
    m_repeatCount = new QLabel(QStringLiteral("0"), this);
    TevUtil::SetControlId(m_repeatCount, ids.repeatCount);
    grid->addWidget(m_repeatCount, 4, 1);
    m_showRepeats = check(ids.showRepeats, m_kind.showRepeatsText, 5);
    m_statisticsLabel = label(ids.statisticsLabel, "Stat&istics:", 6);
    m_statistics = new QComboBox(this);
    // The order is part of the saved data: the index itself is the property value, so NONE is
    // stored as 0, SD as 1 and SEM as 2. Inserting an entry in the middle would change the meaning
    // of stored values.
    m_statistics->addItems({QStringLiteral("NONE"), QStringLiteral("SD"), QStringLiteral("SEM")});
    TevUtil::SetControlId(m_statistics, ids.statistics);
    m_statisticsLabel->setBuddy(m_statistics);
    grid->addWidget(m_statistics, 6, 1);
    m_updateFlag.Create(this);
    grid->setColumnStretch(2, 1);
    // Row 7 and column 2 hold no control; they take the spare space and keep the rows together at
    // the top left.
    grid->setRowStretch(7, 1);

    connect(m_autoFill, &QCheckBox::clicked, this, [this] {
        changed();
        OnAutoFill();
    });
    connect(m_showRepeats, &QCheckBox::clicked, this, [this] { changed(); });
    connect(m_statistics, &QComboBox::activated, this, [this] { changed(); });
    resize(375, 200);
}

void CAcquisitionPropPage::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_autoFill)
        OnSetPageSite();
    const auto& ids = m_kind.ids;
    const auto& property = m_kind.properties;
    // Lives until the function returns, so it spans both directions and the final post-processing.
    Exchange exchange(*this);
    applyStatisticsRule();
    if (pDX->m_bSaveAndValidate) {
        TevUtil::DDX_Check(pDX, ids.autoFill, m_bAutoFill);
        Variant autoFill = Variant::fromBool(m_bAutoFill != 0);
        DDP_Property(pDX, property.autoFill, autoFill);
        // Without Auto Fill the step stays the table's.
        if (m_bAutoFill) {
            TevUtil::DDX_Text(pDX, ids.step, m_nStepValue);
            // A step of 0 or below is refused; the check runs before the value goes to the
            // property.
            TevUtil::DDV_MinMaxInt(pDX, m_nStepValue, 1, kMaxStep);
            Variant step = Variant::fromLong(m_nStepValue);
            DDP_Property(pDX, property.step, step);
        }
        pDX->PrepareEditCtrl(ids.sampleId);
        // Read before the check, which may replace the edit's text with the table's stem.
        const QString typed = m_sampleId->text();
        checkSampleId(pDX, typed);
        m_strSampleIdName = typed;
        Variant name = Variant::fromString(m_strSampleIdName);
        DDP_Property(pDX, property.sampleIdName, name);
        Variant acquired = Variant::fromString(m_dataAcquired->text().left(kMaxSettingText));
        DDP_Property(pDX, property.dataAcquired, acquired);
        TevUtil::DDX_Check(pDX, ids.showRepeats, m_bShowRepeats);
        Variant showRepeats = Variant::fromBool(m_bShowRepeats != 0);
        DDP_Property(pDX, property.showRepeats, showRepeats);
        Variant repeats = Variant::fromString(m_repeatCount->text().left(kMaxSettingText));
        DDP_Property(pDX, property.repeatCount, repeats);
        TevUtil::DDX_CBIndex(pDX, ids.statistics, m_nStatistics);
        Variant statistics = Variant::fromLong(m_nStatistics);
        DDP_Property(pDX, property.statistics, statistics);
        if (m_kind.savesUpdate)
            m_updateFlag.Exchange(*this, pDX);
    } else {
        Variant autoFill, step, name, acquired, showRepeats, repeats, statistics;
        // All seven properties are read before any field or control changes.
        DDP_Property(pDX, property.autoFill, autoFill);
        DDP_Property(pDX, property.step, step);
        DDP_Property(pDX, property.sampleIdName, name);
        DDP_Property(pDX, property.dataAcquired, acquired);
        DDP_Property(pDX, property.showRepeats, showRepeats);
        DDP_Property(pDX, property.repeatCount, repeats);
        DDP_Property(pDX, property.statistics, statistics);
        m_bAutoFill = VariantNumber(autoFill) != 0;
        m_nStepValue = int(VariantNumber(step));
        m_strSampleIdName = VariantText(name).left(kMaxSampleIdName);
        m_bShowRepeats = VariantNumber(showRepeats) != 0;
        m_nStatistics = int(VariantNumber(statistics));
        TevUtil::DDX_Check(pDX, ids.autoFill, m_bAutoFill);
        TevUtil::DDX_Text(pDX, ids.step, m_nStepValue);
        m_sampleId->setText(m_strSampleIdName);
        m_dataAcquired->setText(VariantText(acquired).left(kMaxSettingText));
        m_repeatCount->setText(VariantText(repeats).left(kMaxSettingText));
        TevUtil::DDX_Check(pDX, ids.showRepeats, m_bShowRepeats);
        TevUtil::DDX_CBIndex(pDX, ids.statistics, m_nStatistics);
        m_updateFlag.Exchange(*this, pDX);
        // Comes after the boxes are filled, because the edit rules read the Auto Fill box itself
        // and not m_bAutoFill.
        UpdateControls();
    }
    DDP_PostProcessing(pDX);
}

void CAcquisitionPropPage::applyStatisticsRule()
{
    CPhotoTblCtrl* table = Table();
    if (!table || !m_statistics)
        return;
    const bool open = m_kind.statisticsOpen(*table);
    m_statisticsLabel->setEnabled(open);
    m_statistics->setEnabled(open);
    // The tab stop needs more than the enabled state: with fewer than 2 repetitions UpdateControls
    // hides the list, and the Tab key should not stop there.
    SetTabStop(m_statistics, open && table->RepeatState().GetRepetitionCount() >= 2);
}

void CAcquisitionPropPage::UpdateControls()
{
    CPhotoTblCtrl* table = Table();
    if (!table || !m_autoFill)
        return;
    // Auto Fill needs a curve column, a calibration that is not single-point, and no reading under
    // way; failing one of these disables the box but leaves its check mark as it is.
    m_autoFill->setEnabled(!table->EntryState().GetCurveColumnName().isEmpty() &&
                           table->Model().Calibration().m_nCalibrationType != kSinglePointCalibration &&
                           !table->EntryState().IsInstrumentReading());
    applyEditRules();
    // One reading has no spread to show, so the statistics and repeat controls appear from the
    // second repetition on: hidden at 1, visible at 2. The repeats box is also disabled until the
    // table has average rows.
    const bool repeats = table->RepeatState().GetRepetitionCount() >= 2;
    m_statisticsLabel->setVisible(repeats);
    m_statistics->setVisible(repeats);
    m_showRepeats->setVisible(repeats);
    const bool averages = table->RowOperations().HasAverageRows();
    m_showRepeats->setEnabled(averages);
    SetTabStop(m_showRepeats, averages);
    applyStatisticsRule();
}

} // namespace PhotoTbl

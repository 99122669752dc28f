/*
 * Carries settings between the data list control and two property pages, one for the range and
 * automatic fit, the other for the order and visibility of the data columns. Each page creates its
 * widgets in OnSetPageSite, which DoDataExchange calls first if they are not there yet. The range
 * page checks its fields before writing and brackets the writes in a batch on the control. The
 * columns page keeps no settings of its own to apply: activating or dragging a row changes the
 * control at once, and fill() then reads the rows back from it.
 */
#include "Spectro/SpectrumComponents/DataList/DataListPages.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"
#include "Spectro/SpectrumComponents/DataList/OrderList.h"
#include "Spectro/SpectrumComponents/SpectroControl/PageValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cfloat>
#include <cmath>

namespace DataList {

using Platform::Com::Variant;

namespace {

const auto number = &SpectroControl::PropertyNumber;

// Gives null when the page has no control or when the first one is not a data list. With several
// controls attached, direct calls reach the first alone.
CDListCtrl* firstControl(const TevOcx::CTevOlePpg& page)
{
    const QList<TevOcx::CTevOleControl*> list = page.controls();
    return list.isEmpty() ? nullptr : qobject_cast<CDListCtrl*>(list.first());
}

// A field as a number; one that is not a number counts as 0.
double fieldValue(const CIntlEdit* edit)
{
    double value = 0.0;
    return edit->GetFloat(value) ? value : 0.0;
}

// 15 significant digits hide binary rounding: 0.1 prints as 0.1, where 17 digits would give
// 0.10000000000000001.
QString g15(double value)
{
    return QString::asprintf("%.*g", 15, value);
}

} // namespace

// Must run after the widgets are made, since findChildren sees only those that exist. Children
// without a control id, such as the interval's label, are skipped.
void SetPageHelp(QWidget* page, DWORD helpId)
{
    TevUI::SetWindowContextHelpId(page, helpId);
    for (QWidget* control : page->findChildren<QWidget*>())
        if (TevUtil::ControlId(control) != 0)
            TevUI::SetWindowContextHelpId(control, helpId);
}

// Counts the rows from start to end, both included where the interval divides the span: 0 to 10 by
// 3 gives floor(3.33) + 1 = 4 rows, at 0, 3, 6 and 9. The direction of the range does not matter.
double PageRowCount(double start, double end, double interval)
{
    // Avoids a division by zero. The result 0 passes the row limit, so a zero interval is left to
    // the interval check in exchange().
    if (std::fabs(interval) <= double(FLT_MIN))
        return 0.0;
    const double span = std::fabs(end - start);
    const double k = std::floor(span / interval);
    double rows = k + 1.0;
    // Restores a row lost to rounding. For a span of 0.3 by 0.1 the quotient is
    // 2.9999999999999996, so k is 2 and rows is 3; the remainder is then almost a full interval,
    // and the count becomes the right 4.
    if (std::fabs(std::fabs(span - k * interval) - interval) < 0.0001 * interval)
        rows += 1.0;
    return rows;
}

// ---- General ----

CDListPPG::CDListPPG() : CTevOlePpg(100, 0)
{
    setObjectName(QStringLiteral("DataListGeneralPage"));
    setWindowTitle(DataListText(IDS_GENERAL_PAGE));
}

CDListCtrl* CDListPPG::GetControl() const
{
    return firstControl(*this);
}

void CDListPPG::OnSetPageSite()
{
    setWindowTitle(DataListText(IDS_GENERAL_PAGE));
    auto* grid = new QGridLayout(this);
    auto edit = [&](int id, QLabel* label, int row) {
        auto* e = new CIntlEdit(this);
        TevUtil::SetControlId(e, id);
        label->setBuddy(e);
        grid->addWidget(label, row, 0);
        grid->addWidget(e, row, 1);
        // Typing only marks the page as modified; the values reach the control with the next
        // saving exchange.
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_exchanging)
                SetModified();
        });
        return e;
    };
    m_startLabel = new QLabel(DataListText(IDS_PAGE_START), this);
    TevUtil::SetControlId(m_startLabel, IDC_START_LABEL);
    m_endLabel = new QLabel(DataListText(IDS_PAGE_END), this);
    TevUtil::SetControlId(m_endLabel, IDC_END_LABEL);
    m_start = edit(IDC_START, m_startLabel, 0);
    m_end = edit(IDC_END, m_endLabel, 1);
    m_interval = edit(IDC_INTERVAL, new QLabel(DataListText(IDS_PAGE_INTERVAL), this), 2);
    auto* group = new QGroupBox(DataListText(IDS_PAGE_AUTO_FIT), this);
    auto* radios = new QVBoxLayout(group);
    // The position in this array is the fit mode, and the same index picks the caption and the
    // entry in m_fit, so all three must keep one order.
    const int ids[3] = {IDC_FIT_NONE, IDC_FIT_ACTIVE, IDC_FIT_ALL};
    for (int mode = 0; mode < 3; ++mode) {
        m_fit[mode] = new QRadioButton(DataListText(IDS_PAGE_FIT_NONE + UINT(mode)), group);
        TevUtil::SetControlId(m_fit[mode], ids[mode]);
        radios->addWidget(m_fit[mode]);
        // A change of mode takes effect at once, without Apply.
        connect(m_fit[mode], &QRadioButton::clicked, this, [this] {
            if (!m_exchanging)
                fitChosen();
        });
    }
    grid->addWidget(group, 0, 2, 3, 1);
    // Hidden and disabled: it is loaded from its property but not written back on saving.
    m_mainCol = new QCheckBox(this);
    TevUtil::SetControlId(m_mainCol, IDC_MAIN_COL);
    m_mainCol->setEnabled(false);
    m_mainCol->setVisible(false);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
    SetPageHelp(this, kHelpContext);
}

BOOL CDListPPG::OnInitDialog()
{
    const BOOL ok = CTevOlePpg::OnInitDialog();
    if (const CDListCtrl* control = GetControl()) {
        const QString main = const_cast<CDListCtrl*>(control)->GetMainColumnText();
        m_startLabel->setText(DataListText(IDS_START_LABEL).replace(QStringLiteral("%s"), main));
        m_endLabel->setText(DataListText(IDS_END_LABEL).replace(QStringLiteral("%s"), main));
    }
    // No checked button gives -1, which counts as no fit and leaves the fields open.
    EnableRangeFields(checkedFit() <= 0);
    return ok;
}

// The enabled state is more than display: exchange() reads it from the interval field to decide
// whether the range is checked and written.
void CDListPPG::EnableRangeFields(bool enable)
{
    m_end->setEnabled(enable);
    m_start->setEnabled(enable);
    m_interval->setEnabled(enable);
}

int CDListPPG::checkedFit() const
{
    for (int mode = 0; mode < 3; ++mode)
        if (m_fit[mode]->isChecked())
            return mode;
    return -1;
}

// The fields must be switched before UpdateData. Choosing a fit then saves without checking or
// writing the range fields, while going back to no fit includes them again.
void CDListPPG::fitChosen()
{
    EnableRangeFields(checkedFit() == 0);
    UpdateData(TRUE);
}

// Shows the values the control holds now, replacing whatever stands in the fields.
void CDListPPG::showRange(const CDListCtrl& c)
{
    auto& control = const_cast<CDListCtrl&>(c);
    m_start->SetFloat(control.GetStartValue());
    m_end->SetFloat(control.GetEndValue());
    m_interval->SetFloat(control.GetInterval());
}

void CDListPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_start)
        OnSetPageSite();
    CDListCtrl* control = GetControl();
    if (!control)
        return;
    // The page's own writing into its fields is no user edit.
    m_exchanging = true;
    const bool saving = pDX->m_bSaveAndValidate;
    // Range properties written in between rebuild the table once, at the close.
    if (saving)
        control->OpenBatch();
    // A failed check leaves exchange() by an exception. Without the cleanup below, the batch would
    // stay open and m_exchanging would stay set, so later typing would no longer mark the page as
    // modified.
    try {
        exchange(pDX, *control);
    } catch (...) {
        if (saving)
            control->CloseBatch();
        m_exchanging = false;
        throw;
    }
    if (saving)
        control->CloseBatch();
    m_exchanging = false;
}

void CDListPPG::exchange(TevUtil::CDataExchange* pDX, CDListCtrl& control)
{
    // Called before rangeSpacing() is read. The smallest interval allowed is a tenth of that
    // spacing: a spacing of 2 gives 0.2.
    control.ComputeDataRange();
    const double minimum = control.rangeSpacing() * 0.1;
    if (!pDX->m_bSaveAndValidate) {
        Variant fit, mainCol, start, end, interval;
        DDP_Property(pDX, DISPID_AUTOFIT, fit);
        DDP_Property(pDX, DISPID_BMAINCOL, mainCol);
        DDP_Property(pDX, DISPID_ENDVALUE, end);
        DDP_Property(pDX, DISPID_STARTVALUE, start);
        DDP_Property(pDX, DISPID_INTERVAL, interval);
        const int mode = int(number(fit));
        // Qt ignores setChecked(false) on the checked button of an exclusive group; checking the
        // new one is what clears it.
        for (int m = 0; m < 3; ++m)
            m_fit[m]->setChecked(m == mode);
        m_mainCol->setChecked(number(mainCol) != 0);
        m_start->SetFloat(number(start));
        m_end->SetFloat(number(end));
        m_interval->SetFloat(number(interval));
        EnableRangeFields(mode == 0);
        DDP_PostProcessing(pDX);
        return;
    }
    const int mode = std::max(0, checkedFit());
    const bool rangeFields = m_interval->isEnabled();
    // A field that cannot be read counts as 0 for the row count only; the loop over the edits
    // below reports it.
    double start = fieldValue(m_start), end = fieldValue(m_end), interval = fieldValue(m_interval);
    if (PageRowCount(start, end, interval) > double(CDListCtrl::kFitRowLimit)) {
        // Without a fit the user's own numbers are at fault, so saving stops. The code from here
        // on relies on Fail() not returning.
        if (mode == 0) {
            pDX->PrepareEditCtrl(IDC_END);
            TevUtil::AfxMessageBox(DataListText(IDS_ROW_CAPACITY), MB_ICONEXCLAMATION | MB_OK, this);
            pDX->Fail();
        }
        // The control sets the range itself under a fit.
        showRange(control);
        start = control.GetStartValue();
        end = control.GetEndValue();
        interval = control.GetInterval();
    }
    if (rangeFields) {
        // Checked in the order end, start, interval; the first unreadable field ends the save.
        for (CIntlEdit* edit : {m_end, m_start, m_interval}) {
            double value = 0.0;
            if (!edit->GetFloat(value)) {
                pDX->PrepareEditCtrl(TevUtil::ControlId(edit));
                TevUtil::AfxMessageBox(TevUtil::IDS_TEV_PARSE_REAL, MB_ICONEXCLAMATION | MB_OK, this);
                pDX->Fail();
            }
        }
        // The tolerance lets an interval equal to a bound pass despite rounding. With a minimum of
        // 0.2, 0.2 is accepted, while 0.19 falls short by 0.01 and is refused.
        if (minimum - interval >= DBL_EPSILON || interval - kMaximumInterval >= DBL_EPSILON) {
            pDX->PrepareEditCtrl(IDC_INTERVAL);
            const QString message = DataListText(IDS_INTERVAL_RANGE)
                                        .replace(QStringLiteral("%1"), g15(minimum))
                                        .replace(QStringLiteral("%2"), g15(kMaximumInterval));
            TevUtil::AfxMessageBox(message, MB_ICONEXCLAMATION | MB_OK, this);
            pDX->Fail();
        }
        // Only what changed is written: each write is an undoable step of its own.
        auto put = [&](DISPID id, double value, double current) {
            if (value == current)
                return;
            Variant v = Variant::fromDouble(value);
            DDP_Property(pDX, id, v);
        };
        // Each current value is read just before its own write, so a change caused by an earlier
        // write is taken into account.
        put(DISPID_ENDVALUE, end, control.GetEndValue());
        put(DISPID_STARTVALUE, start, control.GetStartValue());
        put(DISPID_INTERVAL, interval, control.GetInterval());
    }
    // Written after the range and only when it differs, for the same reason as the range values.
    if (mode != control.GetAutoFit()) {
        Variant fit;
        fit.vt = VT_I2;
        fit.iVal = SHORT(mode);
        DDP_Property(pDX, DISPID_AUTOFIT, fit);
    }
    DDP_PostProcessing(pDX);
    // Under a fit the fields show the control's range, not the numbers typed earlier.
    if (mode != 0)
        showRange(control);
}

// ---- Columns ----

CColsPPG::CColsPPG() : CTevOlePpg(101, 0)
{
    setObjectName(QStringLiteral("DataListColumnsPage"));
    setWindowTitle(DataListText(IDS_COLUMNS_PAGE));
}

CDListCtrl* CColsPPG::GetControl() const
{
    return firstControl(*this);
}

void CColsPPG::OnSetPageSite()
{
    setWindowTitle(DataListText(IDS_COLUMNS_PAGE));
    auto* layout = new QVBoxLayout(this);
    m_list = new COrderList(this);
    TevUtil::SetControlId(m_list, IDC_LIST);
    m_list->AddColumn(DataListText(IDS_COLUMN), 0.23333333333333334);
    m_list->AddColumn(DataListText(IDS_DATA_SET), 0.52777777777777779);
    m_list->AddColumn(DataListText(IDS_DISPLAY), 0.23333333333333334);
    // Cell texts are computed on request from the data set itself. The cast holds because fill()
    // adds nothing but CYDataObj items.
    m_list->SetTextProvider([this](CPropOrderItem* item, int column) -> QString {
        const auto* set = static_cast<CYDataObj*>(item);
        const CDListCtrl* control = GetControl();
        switch (column) {
        case 0:
            // Data sets start at table column 2, so the first one is shown as number 1.
            return QString::number(set->column - 1);
        case 1:
            return control ? TevUtil::CDatasetName(set->name).GetString(
                                 TevUtil::CDatasetName::Format(control->nameFormat()))
                           : set->name;
        case 2:
            return DataListText(set->shown ? IDS_SHOW : IDS_HIDE);
        default:
            return {};
        }
    });
    layout->addWidget(m_list);
    m_columnInfo = new QCheckBox(this);
    TevUtil::SetControlId(m_columnInfo, IDC_COLUMN_INFO);
    m_columnInfo->setEnabled(false);
    m_columnInfo->setVisible(false);
    // Double-click or Enter on a row.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { toggleShown(); });
    // Stored as a table column: list row 0 is column 2.
    connect(m_list, &COrderList::dragStarted, this, [this](int index) { m_dragSource = index + 2; });
    connect(m_list, &COrderList::dropped, this, [this](int index) { dropped(index); });
    SetPageHelp(this, kHelpContext);
}

BOOL CColsPPG::OnInitDialog()
{
    const BOOL ok = CTevOlePpg::OnInitDialog();
    m_list->InsertColumns();
    fill();
    // The control announces every change of its column layout; the list follows it.
    if (CDListCtrl* control = GetControl()) {
        // Drops the connection of an earlier initialization, so that one change does not refill
        // the list twice.
        disconnect(m_announcements);
        m_announcements =
            connect(control, &TevOcx::CTevOleControl::BoundPropertyChanged, this, [this](DISPID id) {
                // UpdateData(FALSE) leads to DoDataExchange, which refills the list.
                if (id == DISPID_COLUMNINFO)
                    UpdateData(FALSE);
            });
    }
    return ok;
}

void CColsPPG::DoDataExchange(TevUtil::CDataExchange* pDX)
{
    if (!m_list)
        OnSetPageSite();
    Variant info = Variant::fromLong(m_columnInfo->isChecked() ? 1 : 0);
    if (pDX->m_bSaveAndValidate) {
        // Saving needs a true VT_BOOL, where true is VARIANT_TRUE (-1) and not 1. When loading,
        // the long is only a starting value for the property to replace.
        info.vt = VT_BOOL;
        info.boolVal = m_columnInfo->isChecked() ? VARIANT_TRUE : VARIANT_FALSE;
    }
    DDP_Property(pDX, DISPID_COLUMNINFO, info);
    DDP_PostProcessing(pDX);
    if (!pDX->m_bSaveAndValidate) {
        m_columnInfo->setChecked(number(info) != 0);
        fill();
    }
}

void CColsPPG::fill()
{
    const CDListCtrl* control = GetControl();
    // The selection is kept by row number, not by data set, so after a move the same row is
    // highlighted even if it now shows another set.
    const int keep = m_list->currentIndex().row();
    m_list->RemoveAll();
    if (control) {
        // Columns 0 and 1 are not data sets: an order of 5 entries gives columns 2, 3 and 4. The
        // cast to int matters for an empty order, where the unsigned size minus 1 would wrap
        // round.
        for (int col = 2; col <= int(control->columnOrder().size()) - 1; ++col)
            if (CYDataObj* set = control->dataSetInColumn(col))
                m_list->AddItem(set);
    }
    m_list->InsertItems();
    if (keep >= 0 && keep < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(keep));
}

// Acts only on a single selected row. The data set is reached through items(), so that list must
// run in the same order as the rows.
void CColsPPG::toggleShown()
{
    CDListCtrl* control = GetControl();
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (!control || selected.size() != 1)
        return;
    const int row = m_list->indexOfTopLevelItem(selected.front());
    if (row < 0 || size_t(row) >= m_list->items().size())
        return;
    auto* set = static_cast<CYDataObj*>(m_list->items()[size_t(row)]);
    control->SetDataShown(set->name, !set->shown);
    fill();
    // repaint() draws immediately instead of waiting for the event loop.
    m_list->viewport()->repaint();
}

// Takes the list row dropped on and turns it into a table column by adding 2, as the drag start
// did. Dragging row 0 onto row 2 gives source 2, target 4 and dest 5, so the column ends up at 4
// once its old place closes. Dragging row 2 onto row 0 gives dest 2 directly.
void CColsPPG::dropped(int index)
{
    CDListCtrl* control = GetControl();
    const int target = index + 2;
    const int source = m_dragSource;
    if (!control || source < 2 || target == source)
        return;
    // The column lands on the target's place: in front of the target, or after it when moving right.
    const int dest = target > source ? target + 1 : target;
    // First and last column of the moved block are the same, so exactly one column moves.
    control->table().OnDropCols(TevGrid::ROWCOL(source), TevGrid::ROWCOL(source), TevGrid::ROWCOL(dest));
    // The rows show the table's order, also when the table refused the move.
    fill();
}

} // namespace DataList

// The peak finder's table side: descriptions typed into the table, copying and selecting its
// cells, the text file of a data set's table, the registry settings, the rights and the context
// menu.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderInteraction.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderSettings.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderShared.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderUndo.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakTable.h"

#include "Platform/Com/PropertyPage.h"

#include <QLocale>
#include <QMenu>
#include <QMimeData>

namespace PeakFinder {

// ---- descriptions ----

int CPeakFinderCtrl::SelectedTab() const
{
    return int(m_index->GetCurSel());
}

// Maps the table row to a peak or valley and its place in the description list, then updates the
// set, the history and the marks of that kind.
void CPeakFinderCtrl::StoreDescription(CDataSetObj& set, int row, const QString& description)
{
    const RowTarget target = DescriptionTarget(set.stored(), row);
    std::vector<std::string>& descriptions = set.detection().descriptions;
    // A row without a description slot is ignored: the set stays clean, and no history entry is
    // written.
    if (target.descriptionIndex >= descriptions.size())
        return;
    descriptions[target.descriptionIndex] = description.toStdString();
    set.SetDirty(true);
    History(target.peak ? HistoryCode::PeakDescription : HistoryCode::ValleyDescription);
    // A mark's label can contain the description, so the marks are renewed, but only for a kind
    // that is being shown.
    if (target.peak ? set.markPeaks : set.markValleys)
        mark(set, target.peak);
}

// The tab number is the data set's order, so the edit goes to the set on that tab, and nothing
// happens if there is none.
void CPeakFinderCtrl::DescriptionEdited(int tab, int row, const QString& oldText, const QString& newText)
{
    CDataSetObj* set = findByOrder(tab);
    if (!set)
        return;
    StoreDescription(*set, row, newText);
    SetModifiedFlag();
    // The new text comes before the old one, and the row is passed counted from zero: table row 1
    // goes in as 0.
    if (!m_replayingUndo)
        AddUndoTask(new CDescripTask(*this, newText, oldText, row - 1, text(IDS_UNDO_DESCRIPTION)));
}

void CPeakFinderCtrl::SetRowDescription(const QString& description, int row)
{
    // The grid is written only for a row it is showing. The active data set below is updated
    // either way, so the stored text does not depend on the table being filled.
    if (row >= 1 && TevGrid::ROWCOL(row) <= m_table->GetRowCount() && m_table->HasDataRows())
        m_table->SetValueRange(TevGrid::CGXRange(TevGrid::ROWCOL(row), CTblGrid::kDescriptionColumn),
                               description);
    if (CDataSetObj* set = activeSet())
        StoreDescription(*set, row, description);
    SetModifiedFlag();
}

// Raises the replay flag around the change, so that an edit reported by the table meanwhile is
// stored without adding another undo task.
void CPeakFinderCtrl::ReplayRowDescription(const QString& description, int row)
{
    m_replayingUndo = true;
    SetRowDescription(description, row);
    m_replayingUndo = false;
}

void CPeakFinderCtrl::ColumnWidthChanged(int col, int width)
{
    // Grid columns count from 1 and the widths from 0, so column 3 is kept at index 2. The column
    // must have a stored width, as the index is not checked. Save writes these widths with the
    // header.
    m_columnWidths[size_t(col - 1)] = width;
    SetModifiedFlag();
}

// ---- clipboard ----

void CPeakFinderCtrl::SelectAll()
{
    m_table->SelectAllRows();
}

BOOL CPeakFinderCtrl::DoSelectAll()
{
    SelectAll();
    return TRUE;
}

// The base class can refuse first. Copy and select all then depend on the table having something
// to copy, and every other clipboard operation is off, so nothing can be cut or pasted here.
BOOL CPeakFinderCtrl::IsEnabled(TevOcx::OcxClipOp op) const
{
    if (!CSpectroControl::IsEnabled(op))
        return FALSE;
    if (op == TevOcx::OcxCopy || op == TevOcx::OcxSelectAll)
        return m_table->CanCopy() ? TRUE : FALSE;
    return FALSE;
}

BOOL CPeakFinderCtrl::CacheData(QMimeData* data, int option) const
{
    if (!CSpectroControl::CacheData(data, option))
        return FALSE;
    const QString cells = m_table->CopyText(option != 0);
    // An empty copy adds no text to the data but still counts as success.
    if (!cells.isEmpty())
        data->setText(cells);
    return TRUE;
}

// ---- text file and registry ----

BOOL CPeakFinderCtrl::SaveAsAscii(const char* name, const char* file, const char* delimiter,
                                  const char* qualifier)
{
    // The name is checked before the file is touched, and the rows are the named data set's.
    const CDataSetObj* set = find(QString::fromUtf8(name ? name : ""));
    if (!set || !file)
        return FALSE;
    PeakTableTexts texts;
    texts.title = displayName(set->name);
    texts.numberHeading = text(IDS_NUMBER_HEADING);
    texts.kindHeading = text(IDS_KIND_HEADING);
    texts.xHeading = m_xColumnText;
    // Only modes 1 to 5 get a Y heading; with any other value, such as 0 or 6, the heading stays
    // empty.
    if (set->photometricMode >= 1 && set->photometricMode <= 5)
        texts.yHeading = text(YHeadingStringId(set->photometricMode));
    texts.descriptionHeading = text(IDS_DESCRIPTION_HEADING);
    texts.peak = text(IDS_KIND_PEAK);
    texts.valley = text(IDS_KIND_VALLEY);
    // The rows are built from the set's stored results, not read from the grid, so a set that is
    // not on display can be written too.
    const auto rows = BuildTableRows(set->stored(), [this](double v, bool isX) { return number(v, isX); });
    return WritePeakTable(QString::fromUtf8(file), texts, rows, QString::fromUtf8(delimiter ? delimiter : ""),
                          QString::fromUtf8(qualifier ? qualifier : ""))
               ? TRUE
               : FALSE;
}

BOOL CPeakFinderCtrl::SaveToRegistry(const Platform::Registry::Key& key)
{
    const DetectionSettings& p = m_rules.properties;
    RegistrySettings s;
    s.threshold = p.threshold;
    s.interval = p.interval;
    s.interpolate = p.interpolate;
    s.average = p.average;
    s.pointsPerPeak = p.pointsPerPeak;
    // These are the control's defaults, last set by ToggleMarks or RemarkAll, and not the flags of
    // the active set.
    s.markPeaks = m_markPeaksDefault;
    s.markValleys = m_markValleysDefault;
    return SaveSettingsToRegistry(key, s);
}

BOOL CPeakFinderCtrl::LoadFromRegistry(const Platform::Registry::Key& key)
{
    DetectionSettings& p = m_rules.properties;
    // Filled with the current values first, so that a value the read does not reach is copied back
    // unchanged, even when the result is a failure.
    RegistrySettings s;
    s.threshold = p.threshold;
    s.interval = p.interval;
    s.interpolate = p.interpolate;
    s.average = p.average;
    s.pointsPerPeak = p.pointsPerPeak;
    s.markPeaks = m_markPeaksDefault;
    s.markValleys = m_markValleysDefault;
    // The values read before a failure stay; no handler runs.
    const BOOL ok = LoadSettingsFromRegistry(key, s);
    p.threshold = s.threshold;
    p.interval = s.interval;
    p.interpolate = s.interpolate != FALSE;
    p.average = s.average != FALSE;
    p.pointsPerPeak = s.pointsPerPeak;
    m_markPeaksDefault = s.markPeaks != FALSE;
    m_markValleysDefault = s.markValleys != FALSE;
    return ok;
}

// ---- pages, rights, colours, about ----

const GUID* const* CPeakFinderCtrl::GetRawPropPageIDs() const
{
    // The list ends with a null pointer, which is how a caller finds its length. It is static
    // because the pointer is used after the return.
    static const GUID* const pages[] = {&CLSID_PeakFinderPropPage, &CLSID_PeaksPage, &CLSID_ValleysPage,
                                        &CLSID_StockFontPage, nullptr};
    return pages;
}

BOOL CPeakFinderCtrl::InitRights()
{
    m_tokenMap.AddToken(text(IDS_RIGHT_CLIPBOARD), kClipboardRight, TRUE);
    m_tokenMap.AddToken(text(IDS_RIGHT_EDIT), kEditRight, TRUE);
    return TRUE;
}

bool CPeakFinderCtrl::OnCfgSysColors()
{
    CSpectroControl::OnCfgSysColors();
    // The cells are painted on the scroll area's viewport, so that widget has to be asked for the
    // repaint.
    m_table->viewport()->update();
    return true;
}

void CPeakFinderCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = text(IDS_CAPTION);
    about.text = text(IDS_TYPE_NAME) + QStringLiteral(", Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

// ---- context menu ----

UINT CPeakFinderCtrl::GetContextMenuID(const QPoint&) const
{
    return IDR_CONTEXT_MENU;
}

// Rebuilds the menu's state from the active set each time; without one, the check marks keep the
// defaults of PeakMenuState. Returns false for another menu id, or when no entry is left after the
// removals.
bool CPeakFinderCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != IDR_CONTEXT_MENU)
        return false;
    PeakMenuState state;
    state.canCopy = IsEnabled(TevOcx::OcxCopy) != FALSE;
    if (const CDataSetObj* set = activeSet()) {
        state.markPeaks = set->markPeaks;
        state.markValleys = set->markValleys;
        state.listPeaks = set->listPeaks;
        state.listValleys = set->listValleys;
    }
    FillPeakContextMenu(menu, state, [this](unsigned command) { return text(command); });
    // The host decides whether the graph's marks may be switched here.
    MaybeRemoveItem(&menu, kAllowMarkPeaks, ID_MARK_PEAKS);
    MaybeRemoveItem(&menu, kAllowMarkValleys, ID_MARK_VALLEYS);
    return !menu.actions().isEmpty();
}

// Switches the marks of the active set only, where RemarkAll changes every set. The new flag also
// becomes the control's default.
void CPeakFinderCtrl::ToggleMarks(bool peaks)
{
    CDataSetObj* set = activeSet();
    if (!set)
        return;
    bool& flag = peaks ? set->markPeaks : set->markValleys;
    flag = !flag;
    (peaks ? m_markPeaksDefault : m_markValleysDefault) = flag;
    if (flag)
        mark(*set, peaks);
    else
        unmark(*set, peaks);
    set->SetDirty(true);
}

// Affects only which rows the table lists, so the table is refilled and the marks stay as they
// are. Unlike ToggleMarks it changes no default.
void CPeakFinderCtrl::ToggleListing(bool peaks)
{
    CDataSetObj* set = activeSet();
    if (!set)
        return;
    bool& flag = peaks ? set->listPeaks : set->listValleys;
    flag = !flag;
    set->SetDirty(true);
    fillTable(set);
}

// Acts on the translated command instead of the id. The peaks flag matters only to the two
// toggles, and an id without a command does nothing. Print and Properties are passed on as signals
// for the host to carry out.
void CPeakFinderCtrl::OnMenuCommand(UINT id)
{
    const PeakMenuCommand command = PeakMenuCommandOf(id);
    switch (command.action) {
    case PeakMenuAction::Copy:
        DoCopy(0);
        break;
    case PeakMenuAction::SelectAll:
        SelectAll();
        break;
    case PeakMenuAction::ToggleMarks:
        ToggleMarks(command.peaks);
        break;
    case PeakMenuAction::ToggleListing:
        ToggleListing(command.peaks);
        break;
    case PeakMenuAction::Print:
        emit Print();
        break;
    case PeakMenuAction::Properties:
        emit Properties(static_cast<IDispatch*>(this), text(IDS_PROPERTIES_TITLE));
        break;
    case PeakMenuAction::None:
        break;
    }
}

} // namespace PeakFinder

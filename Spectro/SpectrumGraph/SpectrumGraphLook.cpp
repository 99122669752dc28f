// The spectrum graph's members for axes, look, marks and settings, and its property sheet.
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace SpectrumGraph {

// ---- axes and look ------------------------------------------------------------------------------

BOOL CSpectrumGraph::SetTitle(const char* text)
{
    // A null text is taken as an empty string, so it clears the title. The bytes are read as
    // UTF-8, here as in the label setters.
    m_look.title = QString::fromUtf8(text ? text : "");
    update();
    emit titlesChanged(m_controlId);
    return TRUE;
}

BOOL CSpectrumGraph::GetTitle(QString* text)
{
    if (!text)
        return FALSE;
    *text = m_look.title;
    return TRUE;
}

BOOL CSpectrumGraph::SetXLabel(const char* text)
{
    m_look.xLabel = QString::fromUtf8(text ? text : "");
    update();
    emit titlesChanged(m_controlId);
    return TRUE;
}

BOOL CSpectrumGraph::SetYLabel(SHORT axis, const char* text)
{
    // The axis counts from 0 here because it indexes yLabel directly, which has one entry for each
    // Y axis. SetAxisMode counts the same axes from 1.
    if (axis < 0 || axis > 1)
        return FALSE;
    m_look.yLabel[axis] = QString::fromUtf8(text ? text : "");
    update();
    emit titlesChanged(m_controlId);
    return TRUE;
}

// A range that ValidRange refuses leaves the old limits in force. An accepted one goes through
// viewChanged, because the reduced polylines were computed for the old limits and have to be built
// again.
BOOL CSpectrumGraph::SetXRange(double min, double max)
{
    if (!ValidRange(min, max))
        return FALSE;
    m_look.ranges.x0 = min;
    m_look.ranges.x1 = max;
    viewChanged();
    return TRUE;
}

BOOL CSpectrumGraph::SetYRange(double min, double max)
{
    if (!ValidRange(min, max))
        return FALSE;
    m_look.ranges.y0 = min;
    m_look.ranges.y1 = max;
    viewChanged();
    return TRUE;
}

BOOL CSpectrumGraph::GetXRange(double* min, double* max)
{
    if (!min || !max)
        return FALSE;
    *min = m_look.ranges.x0;
    *max = m_look.ranges.x1;
    return TRUE;
}

BOOL CSpectrumGraph::GetYRange(double* min, double* max)
{
    if (!min || !max)
        return FALSE;
    *min = m_look.ranges.y0;
    *max = m_look.ranges.y1;
    return TRUE;
}

BOOL CSpectrumGraph::SetGraphType(SHORT type)
{
    if (type != EnzymeGraph && type != TimeCourseGraph)
        return FALSE;
    // The type is only stored; this call asks for no repaint and emits no signal.
    m_look.graphType = type;
    return TRUE;
}

// Works by filling a fresh look with the values to keep and then replacing the whole look. A new
// GraphLook field that has to survive a reset must be copied here, or it silently returns to its
// default. Title, labels, ranges and display mode are not copied, so they are lost; the data sets
// are not touched.
BOOL CSpectrumGraph::ResetGraph()
{
    // The look back to its defaults; the flags, the style value and the name format stay.
    GraphLook fresh;
    fresh.graphType = m_look.graphType;
    fresh.nameFormatEnabled = m_look.nameFormatEnabled;
    fresh.timeCourseReset = m_look.timeCourseReset;
    fresh.showInformation = m_look.showInformation;
    fresh.showLegendBox = m_look.showLegendBox;
    fresh.showGrid = m_look.showGrid;
    fresh.styleValue = m_look.styleValue;
    fresh.nameFormat = m_look.nameFormat;
    m_look = fresh;
    m_view.region.reset();
    // The remembered zoom steps belong to the ranges just discarded; if they stayed, stepping back
    // would bring old ranges into the reset graph.
    m_view.zoomStack.clear();
    viewChanged();
    return TRUE;
}

LONG CSpectrumGraph::GetBackgroundColour()
{
    return m_look.backColour;
}

BOOL CSpectrumGraph::SetDisplayMode(SHORT mode)
{
    if (mode < Overlaid || mode > StackedOwnRanges)
        return FALSE;
    m_look.displayMode = mode;
    viewChanged();
    emit displayOptionsChanged(m_controlId);
    return TRUE;
}

BOOL CSpectrumGraph::AutoScale(BOOL repaint)
{
    // Points still waiting in the live queue are merged first, so that the computed ranges cover
    // them too.
    flushLiveData();
    const auto ranges = AutoScaledRanges(m_model);
    // Without a result the current ranges and the zoom steps stay as they were, and no signal goes
    // out.
    if (!ranges)
        return FALSE;
    m_look.ranges = *ranges;
    m_view.zoomStack.clear();
    // Needed even when repaint is FALSE: the next paint, whatever causes it, must not reuse lines
    // reduced for the old ranges. The flag only decides whether that paint is requested now;
    // axesChanged is emitted either way.
    m_painter.invalidate();
    if (repaint)
        update();
    emit axesChanged(m_controlId);
    return TRUE;
}

void CSpectrumGraph::SetXDecimals(LONG decimals)
{
    // Values outside -1 to 15 are pulled to the nearest limit instead of being refused: 20 is
    // stored as 15 and -4 as -1.
    m_look.xDecimals = std::clamp<LONG>(decimals, -1, 15);
    update();
}

void CSpectrumGraph::SetYDecimals(LONG decimals)
{
    m_look.yDecimals = std::clamp<LONG>(decimals, -1, 15);
    update();
}

void CSpectrumGraph::SetShowInformation(BOOL on)
{
    m_look.showInformation = on;
    update();
}

void CSpectrumGraph::SetShowLegendBox(BOOL on)
{
    m_look.showLegendBox = on;
    update();
}

void CSpectrumGraph::SetShowGrid(BOOL on)
{
    m_look.showGrid = on;
    update();
}

void CSpectrumGraph::SetStyleValue(LONG value)
{
    m_look.styleValue = value;
}

void CSpectrumGraph::SetAxisMode(SHORT axis, SHORT mode)
{
    // The axis counts from 1, so axis 2 writes axisMode[1]. Other axis numbers are ignored without
    // notice, since the method has no result to report them with. The mode itself is stored
    // unchecked.
    if (axis == 1 || axis == 2)
        m_look.axisMode[axis - 1] = mode;
}

// Both names must be found before anything changes, so a failed call keeps the previous pair. The
// first set goes to Y axis 0 and the second to Y axis 1. If both names are the same, the one set
// ends up on axis 1.
BOOL CSpectrumGraph::CompareDataSets(const char* first, const char* second)
{
    DataSet* a = find(first);
    DataSet* b = find(second);
    if (!a || !b)
        return FALSE;
    m_look.compare[0] = a->name;
    m_look.compare[1] = b->name;
    a->axis = 0;
    b->axis = 1;
    viewChanged();
    return TRUE;
}

BOOL CSpectrumGraph::GetDataXRange(const char* name, double* min, double* max)
{
    const DataSet* set = find(name);
    // The order of the tests matters: the set and both pointers are checked before ownRange
    // receives them as references. Its false argument asks for the X range; GetDataYRange passes
    // true.
    return set && min && max && GraphModel::ownRange(*set, false, *min, *max);
}

BOOL CSpectrumGraph::GetDataYRange(const char* name, double* min, double* max)
{
    const DataSet* set = find(name);
    return set && min && max && GraphModel::ownRange(*set, true, *min, *max);
}

BOOL CSpectrumGraph::SetDataXRange(const char* name, double min, double max)
{
    DataSet* set = find(name);
    if (!set || !ValidRange(min, max))
        return FALSE;
    // The flag records that the set now has an explicit X range of its own, separate from the
    // graph's ranges in the look.
    set->hasXRange = true, set->xMin = min, set->xMax = max;
    m_painter.invalidate();
    dataChanged(set);
    return TRUE;
}

BOOL CSpectrumGraph::SetDataYRange(const char* name, double min, double max)
{
    DataSet* set = find(name);
    if (!set || !ValidRange(min, max))
        return FALSE;
    set->hasYRange = true, set->yMin = min, set->yMax = max;
    m_painter.invalidate();
    dataChanged(set);
    return TRUE;
}

// ---- marks --------------------------------------------------------------------------------------

BOOL CSpectrumGraph::AddArea(const char* name, SHORT areaId, double start, double end, SHORT zeroBaseline,
                             LONG colour, SHORT hatch)
{
    DataSet* set = find(name);
    if (!set || !std::isfinite(start) || !std::isfinite(end))
        return FALSE;
    // Area ids are unique within one data set, though two sets may use the same id. Adding an id
    // already present is refused; changing an area is the job of UpdateArea.
    if (std::any_of(set->areas.begin(), set->areas.end(), [&](const Area& a) { return a.id == areaId; }))
        return FALSE;
    // The ends may come in either order: start 520 and end 480 are stored as 480 to 520.
    set->areas.push_back(
        {areaId, std::min(start, end), std::max(start, end), zeroBaseline != 0, colour, hatch});
    update();
    return TRUE;
}

// Replaces the whole area record, so the caller must pass the unchanged values again as well. An
// id that is not found is refused, never added.
BOOL CSpectrumGraph::UpdateArea(const char* name, SHORT areaId, double start, double end, SHORT zeroBaseline,
                                LONG colour, SHORT hatch)
{
    DataSet* set = find(name);
    if (!set || !std::isfinite(start) || !std::isfinite(end))
        return FALSE;
    auto it =
        std::find_if(set->areas.begin(), set->areas.end(), [&](const Area& a) { return a.id == areaId; });
    if (it == set->areas.end())
        return FALSE;
    *it = {areaId, std::min(start, end), std::max(start, end), zeroBaseline != 0, colour, hatch};
    update();
    return TRUE;
}

// The area is found by its id alone; the two positions are accepted but play no part.
BOOL CSpectrumGraph::RemoveArea(const char* name, SHORT areaId, double, double)
{
    DataSet* set = find(name);
    if (!set)
        return FALSE;
    const auto removed = std::erase_if(set->areas, [&](const Area& a) { return a.id == areaId; });
    update();
    return removed != 0;
}

BOOL CSpectrumGraph::SetRegion(double from, double to)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return FALSE;
    // (x, 0.0) is how the point finder marks its point x: the point, not the range from zero.
    if (to == 0.0)
        to = from;
    // The ends are sorted, so (600, 500) gives 500 to 600, while (450, 0) has become the point 450
    // by now. A range that ends at zero must therefore be passed with zero first: (0, -5) gives -5
    // to 0, but (-5, 0) gives only the point -5.
    m_view.region = std::pair{std::min(from, to), std::max(from, to)};
    update();
    return TRUE;
}

// The mode is checked before the selection is tried, so a bad mode leaves the selected data set
// alone. The new mode is stored only once SelectData has succeeded.
BOOL CSpectrumGraph::HighlightData(const char* name, LONG mode)
{
    if (mode != SelectPoint && mode != SelectRange)
        return FALSE;
    if (FAILED(SelectData(name)))
        return FALSE;
    m_view.selectionMode = mode;
    return TRUE;
}

// Drops the selection mode, the region and the keyboard anchor, but this code leaves the selected
// data set's name and the points marked by HighlightPoint as they are.
BOOL CSpectrumGraph::ClearHighlight()
{
    m_view.selectionMode = 0;
    m_view.region.reset();
    m_view.keyAnchor.reset();
    update();
    return TRUE;
}

BOOL CSpectrumGraph::AddPointLabel(const char* name, LONG label, double x, double y, const char* text,
                                   SHORT mark)
{
    DataSet* set = find(name);
    if (!set)
        return FALSE;
    // A label with the same number is overwritten as a whole, so its highlighted flag also returns
    // to its default.
    set->labels[label] = {x, y, QString::fromUtf8(text ? text : ""), mark};
    update();
    return TRUE;
}

BOOL CSpectrumGraph::RemovePointLabel(const char* name, LONG label)
{
    DataSet* set = find(name);
    if (!set || set->labels.erase(label) == 0)
        return FALSE;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::HighlightPoint(const char* name, LONG label, double x, double y, SHORT mark)
{
    DataSet* set = find(name);
    if (!set)
        return FALSE;
    // The lookup creates the label if the number is new, and its text is then empty. An existing
    // label keeps its text but moves to the given position and takes the new mark.
    // UnhighlightPoint relies on that empty text.
    PointLabel& l = set->labels[label];
    l.x = x, l.y = y, l.mark = mark, l.highlighted = true;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::UnhighlightPoint(const char* name, LONG label)
{
    DataSet* set = find(name);
    if (!set)
        return FALSE;
    auto it = set->labels.find(label);
    if (it == set->labels.end())
        return FALSE;
    // An empty text is taken to mean that the label exists only for the highlight, so the entry
    // goes completely. A label with text stays, at the position HighlightPoint last gave it, and
    // merely loses the highlight.
    if (it->second.text.isEmpty())
        set->labels.erase(it);
    else
        it->second.highlighted = false;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::SetRangeMarker(const char* name, LONG kind, double first, double last, BOOL filled,
                                    LONG colour, LONG width)
{
    DataSet* set = find(name);
    if (!set || !std::isfinite(first) || !std::isfinite(last))
        return FALSE;
    // A data set holds one marker, so a new one replaces the old. The ends are sorted, and the
    // width is at least 1: 0 or a negative width is stored as 1.
    set->marker = RangeMarker{kind,   std::min(first, last),   std::max(first, last), filled != 0,
                              colour, std::max<LONG>(1, width)};
    update();
    return TRUE;
}

BOOL CSpectrumGraph::RemoveRangeMarker(const char* name)
{
    DataSet* set = find(name);
    if (!set || !set->marker)
        return FALSE;
    set->marker.reset();
    update();
    return TRUE;
}

// ---- settings -----------------------------------------------------------------------------------

QVariantMap CSpectrumGraph::look() const
{
    return m_look.toMap();
}

// LoadSettings and ApplySettingsObject both end here, so hosts get the same signals from either
// source. The old background colour must be read before the values are applied, because its signal
// is emitted only on a real change; the other three go out on each call.
void CSpectrumGraph::applyLook(const QVariantMap& values)
{
    const LONG back = m_look.backColour;
    m_look.apply(values);
    viewChanged();
    if (back != m_look.backColour)
        emit backgroundColourChanged(m_controlId);
    emit titlesChanged(m_controlId);
    emit axesChanged(m_controlId);
    emit displayOptionsChanged(m_controlId);
}

BOOL CSpectrumGraph::SaveSettings(const Platform::Registry::Key& key)
{
    return m_look.save(key);
}

BOOL CSpectrumGraph::LoadSettings(const Platform::Registry::Key& key)
{
    const QVariantMap values = m_look.load(key);
    // An empty map means there is nothing to apply; the current look stays and no signal is
    // emitted.
    if (values.isEmpty())
        return FALSE;
    applyLook(values);
    return TRUE;
}

BOOL CSpectrumGraph::GetSettingsObject(IUnknown** out)
{
    if (!out)
        return FALSE;
    *out = NewSettingsObject(look());
    return TRUE;
}

BOOL CSpectrumGraph::ApplySettingsObject(IUnknown* settings)
{
    QVariantMap values;
    if (!ReadSettingsObject(settings, values))
        return FALSE;
    applyLook(values);
    return TRUE;
}

BOOL CSpectrumGraph::GetDataSettingsObject(const char* name, IUnknown** out)
{
    const DataSet* set = find(name);
    if (!set || !out)
        return FALSE;
    *out = NewSettingsObject(DataLookOf(*set));
    return TRUE;
}

BOOL CSpectrumGraph::ApplyDataSettingsObject(const char* name, IUnknown* settings)
{
    DataSet* set = find(name);
    QVariantMap values;
    // Both the set and the settings must be good before the set is altered, so a failed call
    // changes nothing in it.
    if (!set || !ReadSettingsObject(settings, values))
        return FALSE;
    ApplyDataLook(*set, values);
    dataChanged(set);
    emit dataSettingsChanged(m_controlId, set->name);
    return TRUE;
}

void CSpectrumGraph::DoPropExchange(TevOcx::CPropExchange* px)
{
    CTevOleControl::DoPropExchange(px);
    m_look.exchange(px);
}

// ---- property sheet -----------------------------------------------------------------------------

BOOL CSpectrumGraph::AddPropertyPage(IPropertyPage* page, LONG index)
{
    if (!page || index < 0)
        return FALSE;
    // A page already lent under this index is replaced. The index is also what pageApplied later
    // reports.
    m_lentPages[index] = ComPtr<IPropertyPage>(page);
    return TRUE;
}

BOOL CSpectrumGraph::RemovePropertyPage(LONG index)
{
    return m_lentPages.erase(index) != 0;
}

namespace {

QLineEdit* addTextRow(QFormLayout* form, const QString& label, const char* name, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(QLatin1String(name));
    // Adding the row by label text makes the edit field the label's buddy, so the letter after the
    // ampersand works as its keyboard shortcut.
    form->addRow(label, edit);
    return edit;
}

} // namespace

// The dialog is not modal: this method returns as soon as it is shown, and the edits are taken
// over later in the handler for its finished signal. Until then the graph's titles stay unchanged.
void CSpectrumGraph::Customize()
{
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("GraphProperties"));
    dialog->setWindowTitle(tr("Graph Properties"));
    // Nothing keeps a pointer to the dialog after this method returns, so it has to delete itself
    // when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* tabs = new QTabWidget(dialog);
    auto* own = new QWidget;
    auto* form = new QFormLayout(own);
    QLineEdit* title = addTextRow(form, tr("&Title:"), "title", m_look.title);
    QLineEdit* xLabel = addTextRow(form, tr("&X axis:"), "xLabel", m_look.xLabel);
    // Only the label of Y axis 0 can be edited here; the other one is reached through SetYLabel.
    QLineEdit* yLabel = addTextRow(form, tr("&Y axis:"), "yLabel", m_look.yLabel[0]);
    tabs->addTab(own, tr("Graph"));
    // The lent pages, each on the graph as its object.
    std::vector<std::pair<LONG, IPropertyPage*>> pages;
    for (auto& [index, page] : m_lentPages) {
        PROPPAGEINFO info{};
        page->GetPageInfo(&info);
        IUnknown* self = static_cast<IDispatch*>(this);
        // The page gets its object before Activate, so that it can already read the graph's state
        // when it builds its widget.
        page->SetObjects(1, &self);
        // Only a page that activates and supplies a widget gets a tab and joins the list that the
        // finished handler works through. A page without a title of its own is named after its
        // index, such as "Page 3".
        if (SUCCEEDED(page->Activate(tabs)) && page->Widget()) {
            tabs->addTab(page->Widget(), info.title.isEmpty() ? tr("Page %1").arg(index) : info.title);
            pages.emplace_back(index, page.get());
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QPointer<CSpectrumGraph> self(this);
    // The finished signal comes for OK and Cancel alike, so the pages are detached and deactivated
    // in both cases, while the fields and Apply count only on OK. The list is captured by value
    // because the local one is gone by then.
    connect(dialog, &QDialog::finished, this, [self, title, xLabel, yLabel, pages](int result) {
        if (!self)
            return;
        if (result == QDialog::Accepted) {
            // The public setters are used so that the repaint and titlesChanged happen as for any
            // other caller; one OK therefore emits that signal three times. They expect UTF-8,
            // hence the conversion.
            self->SetTitle(title->text().toUtf8().constData());
            self->SetXLabel(xLabel->text().toUtf8().constData());
            self->SetYLabel(0, yLabel->text().toUtf8().constData());
            for (auto [index, page] : pages)
                if (SUCCEEDED(page->Apply()))
                    emit self->pageApplied(self->m_controlId, index);
        }
        // The pages go back to their owners before the dialog deletes its children.
        for (auto [index, page] : pages) {
            if (QWidget* w = page->Widget())
                w->setParent(nullptr);
            page->Deactivate();
        }
    });
    // The first field takes the keys, not the tab bar: the user's first text is the title.
    title->selectAll();
    title->setFocus();
    dialog->show();
}

} // namespace SpectrumGraph

/*
 * Implements the graph control as the meeting point of a data model, a look, a view state, a
 * painter and an interaction object. Data sets arrive as borrowed caller arrays or as live points,
 * which wait in a queue until a timer or a member that needs current data merges them on the
 * control's thread. Changes to a set's data or attributes raise its revision and mark the control
 * modified. Drawing hands the painter a scene built from the current state, while mouse and key
 * input goes to the interaction object, whose outcome is turned into repaints and signals in one
 * place.
 */
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include "Common/TevOcx/ScreenFont.h"
#include "Common/TevUtil/DatasetName.h"
#include "Spectro/SpectrumGraph/GraphComParts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace SpectrumGraph {

namespace {

const QEvent::Type kLiveMergeEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

// ---- the control --------------------------------------------------------------------------------

CSpectrumGraph::CSpectrumGraph()
    : m_ocxData(std::make_unique<OcxDataPart>(this)), m_livePart(std::make_unique<LivePart>(this))
{
    setObjectName(QStringLiteral("SpectrumGraph"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt delivers moves only while a button is down, so the move handler sees
    // drags and not idle hovering.
    setMouseTracking(false);
    // The title it paints, told to assistive tools.
    connect(this, &CSpectrumGraph::titlesChanged, this, [this] { setAccessibleDescription(m_look.title); });
}

CSpectrumGraph::~CSpectrumGraph() = default;

void CSpectrumGraph::registerClass()
{
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    CoRegisterClassObject(CLSID_SpectrumGraph, new TevOcx::CTevControlFactory<CSpectrumGraph>, &cookie);
    done = true;
}

// The live-data and IOcxData interfaces are answered by separate part objects, so the pointer must
// come from the part and the reference be taken through it. Identifiers not matched here go on to
// the base class.
HRESULT CSpectrumGraph::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    IUnknown* p = nullptr;
    if (riid == ISpectrumGraph::iid)
        p = static_cast<ISpectrumGraph*>(this);
    else if (riid == IOcxData::iid)
        p = m_ocxData.get();
    else if (riid == IScanGraphData::iid)
        p = m_livePart.get();
    if (!p)
        return CTevOleControl::QueryInterface(riid, ppv);
    p->AddRef();
    *ppv = p;
    return S_OK;
}

HRESULT CSpectrumGraph::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    // The stock properties; 56 and 57 take an open registry key, which travels typed only.
    return CTevOleControl::Invoke(member, flags, params, result);
}

HRESULT CSpectrumGraph::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

// Pass the set whose content changed, so that its revision moves away from savedRevision. Pass
// null when a set has gone and there is nothing left to count up.
void CSpectrumGraph::dataChanged(DataSet* set)
{
    if (set)
        ++set->revision;
    SetModifiedFlag();
    update();
}

// Touches neither a revision nor the modified flag, so a change of view alone does not make the
// control unsaved.
void CSpectrumGraph::viewChanged()
{
    m_painter.invalidate();
    update();
}

// ---- data ---------------------------------------------------------------------------------------

BOOL CSpectrumGraph::AddData(const char* name, const double* x, const double* y, LONG count, LONG kind,
                             LONG colour, LONG style, LONG marker)
{
    if (!name || !*name || count < 0 || (count > 0 && (!x || !y)))
        return FALSE;
    // A queued Begin may be about to create a set of this name, so the queue is merged before the
    // name is looked up.
    flushLiveData();
    DataSet* set = find(name);
    if (set && !set->markedLoaded)
        return FALSE;
    if (!set) {
        set = &m_model.add(QString::fromUtf8(name));
        // The first attribute is the data's photometric mode, as the mode of the stored record.
        set->attr.kind = kind;
        set->mode = kind;
        // Only all three zeros ask for a palette colour: colour 0 with style 1 stays black and
        // dashed.
        if (colour == 0 && style == 0 && marker == 0)
            colour = m_model.nextPaletteColour();
        set->attr.colour = colour;
        set->attr.style = style;
        set->attr.marker = marker;
    }
    // A loaded data set is taken over: the caller's arrays replace ours, the loaded look stays.
    // Taking over the very points just loaded changes nothing, so a clean data set stays clean.
    const bool keepsLoaded = set->markedLoaded && set->savedRevision == set->revision &&
                             std::equal(x, x + count, set->xs(), set->xs() + set->count()) &&
                             std::equal(y, y + count, set->ys(), set->ys() + set->count());
    // The comparison above reads the old points, so they may be dropped only after it. The old
    // reference must also be released before refX and refY are overwritten.
    set->releaseRef();
    set->ownX.clear();
    set->ownY.clear();
    set->useOwn = false;
    set->refX = x;
    set->refY = y;
    set->refCount = count;
    set->markedLoaded = false;
    dataChanged(set);
    // dataChanged has just raised the revision. With both counters at 4 before, the revision is
    // now 5, and savedRevision follows it to 5 so that the set still counts as saved.
    if (keepsLoaded)
        set->savedRevision = set->revision;
    return TRUE;
}

// Refuses a name already held, even one marked as loaded, before AddData could take it over. The
// three zeros passed on give the new set the next palette colour.
HRESULT CSpectrumGraph::AddDataByReference(const char* name, double* x, double* y, LONG count, LONG mode)
{
    if (find(name))
        return E_NOTIMPL;
    if (!AddData(name, x, y, count, mode, 0, 0, 0))
        return E_INVALIDARG;
    return S_OK;
}

BOOL CSpectrumGraph::RemoveData(const char* name)
{
    flushLiveData();
    const DataSet* set = find(name);
    if (!set)
        return FALSE;
    // The painter knows the set by its address, so it must forget it before the model removes it.
    // The selection is compared before the removal too, since it needs the set's name.
    m_painter.forget(set);
    if (m_view.selected.compare(set->name, Qt::CaseInsensitive) == 0) {
        m_view.selected.clear();
        m_view.cursor = -1;
    }
    m_model.remove(set->name);
    dataChanged(nullptr);
    return TRUE;
}

void CSpectrumGraph::RemoveAllData()
{
    flushLiveData();
    // Each address is given up while its set still exists; after clear() there would be nothing
    // left to walk through.
    for (const auto& set : m_model.sets())
        m_painter.forget(set.get());
    m_model.clear();
    m_view.selected.clear();
    m_view.cursor = -1;
    dataChanged(nullptr);
}

// Merges waiting live points first, so the copies include what was pushed before the call. Each
// output pointer may be null, which lets a caller ask for the count alone.
BOOL CSpectrumGraph::GetDataArrays(const char* name, std::vector<double>* x, std::vector<double>* y,
                                   LONG* count)
{
    flushLiveData();
    const DataSet* set = find(name);
    if (!set)
        return FALSE;
    const LONG n = set->count();
    if (x)
        x->assign(set->xs(), set->xs() + n);
    if (y)
        y->assign(set->ys(), set->ys() + n);
    if (count)
        *count = n;
    return TRUE;
}

BOOL CSpectrumGraph::MarkLoadedData(const char* name)
{
    DataSet* set = find(name);
    if (!set)
        return FALSE;
    set->markedLoaded = true;
    return TRUE;
}

BOOL CSpectrumGraph::RenameData(const char* oldName, const char* newName)
{
    DataSet* set = find(oldName);
    if (!set || !newName || !*newName)
        return FALSE;
    const QString n = QString::fromUtf8(newName);
    DataSet* other = m_model.find(n);
    // A new name that finds this same set is no clash and is allowed.
    if (other && other != set)
        return FALSE;
    // The selection and the compared pair refer to sets by name. They are matched against the old
    // name, so both must be updated before set->name changes.
    if (m_view.selected.compare(set->name, Qt::CaseInsensitive) == 0)
        m_view.selected = n;
    for (QString& c : m_look.compare)
        if (c.compare(set->name, Qt::CaseInsensitive) == 0)
            c = n;
    set->name = n;
    dataChanged(set);
    return TRUE;
}

BOOL CSpectrumGraph::GetDataXExtent(const char* name, double* min, double* max)
{
    flushLiveData();
    const DataSet* set = find(name);
    double a, b;
    if (!set || !GraphModel::extent(*set, false, a, b))
        return FALSE;
    if (min)
        *min = a;
    if (max)
        *max = b;
    return TRUE;
}

BOOL CSpectrumGraph::GetDataAttributes(const char* name, LONG* kind, LONG* colour, LONG* style, LONG* width,
                                       LONG* marker, LONG* colour2)
{
    const DataSet* set = find(name);
    if (!set)
        return FALSE;
    const DataAttributes& a = set->attr;
    const std::pair<LONG*, LONG> fields[] = {{kind, a.kind},   {colour, a.colour}, {style, a.style},
                                             {width, a.width}, {marker, a.marker}, {colour2, a.colour2}};
    for (auto [out, v] : fields)
        if (out)
            *out = v;
    return TRUE;
}

BOOL CSpectrumGraph::SetDataAttributes(const char* name, LONG colour, LONG style, LONG width, LONG marker,
                                       LONG colour2)
{
    DataSet* set = find(name);
    if (!set)
        return FALSE;
    DataAttributes wanted = set->attr;
    wanted.colour = colour;
    wanted.style = style;
    // A width of 0 or -3 becomes 1. The kind is not among the arguments and keeps its value.
    wanted.width = std::max<LONG>(1, width);
    wanted.marker = marker;
    wanted.colour2 = colour2;
    // Setting what the data set already shows is no change: it must not leave it unsaved.
    if (wanted == set->attr) {
        update();
    } else {
        set->attr = wanted;
        dataChanged(set);
    }
    // Sent even when the attributes were already the wanted ones, so listeners must not take it as
    // proof of a change.
    emit dataAttributesChanged(m_controlId, set->name);
    return TRUE;
}

BOOL CSpectrumGraph::ShowDataSet(const char* name, BOOL show)
{
    DataSet* set = find(name);
    if (!set)
        return FALSE;
    // The signal goes out only for a set whose visibility really flips: hiding a group of three
    // with one already hidden sends two. The null check covers group members whose name is not in
    // the model.
    auto apply = [&](DataSet* s) {
        if (s && s->shown != bool(show)) {
            s->shown = show;
            emit dataVisibilityChanged(m_controlId, s->name);
        }
    };
    apply(set);
    for (const QString& member : set->group)
        apply(m_model.find(member));
    dataChanged(set);
    return TRUE;
}

BOOL CSpectrumGraph::IsDataSetShown(const char* name)
{
    const DataSet* set = find(name);
    return set && set->shown;
}

BOOL CSpectrumGraph::GetDataSetNames(QStringList* names)
{
    if (!names)
        return FALSE;
    flushLiveData();
    names->clear();
    for (const auto& s : m_model.sets())
        names->append(s->name);
    return TRUE;
}

void CSpectrumGraph::SetDataGroup(const char* name, const QStringList& members)
{
    if (DataSet* set = find(name))
        set->group = members;
}

HRESULT CSpectrumGraph::GetDataSetIUnk(const char* name, IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    flushLiveData();
    const DataSet* set = find(name);
    if (!set)
        return E_INVALIDARG;
    auto object = Platform::Com::makeObject<DataSetObject>(this, set->name);
    *out = object->unknown();
    (*out)->AddRef();
    return S_OK;
}

// The cursor starts on the first point, or at -1 when the set is empty. Selecting is view state,
// so the control is not marked modified.
HRESULT CSpectrumGraph::SelectData(const char* name)
{
    const DataSet* set = find(name);
    if (!set)
        return E_INVALIDARG;
    m_view.selected = set->name;
    m_view.cursor = set->count() > 0 ? 0 : -1;
    update();
    return S_OK;
}

// Applies only while the set draws from the caller's arrays. A set with its own copy is refused,
// since it has no borrowed memory whose ownership could change.
HRESULT CSpectrumGraph::FreeDataMemory(const char* name, BOOL free)
{
    DataSet* set = find(name);
    if (!set || set->useOwn)
        return E_INVALIDARG;
    set->ownsRef = free;
    return S_OK;
}

HRESULT CSpectrumGraph::SetDataSetNameFormat(SHORT format)
{
    if (format < TevUtil::CDatasetName::StorageDatasetPath || format > TevUtil::CDatasetName::File)
        return E_INVALIDARG;
    m_look.nameFormat = format;
    update();
    return S_OK;
}

// ---- live data ----------------------------------------------------------------------------------

void CSpectrumGraph::scheduleLiveMerge()
{
    // A posted event is safe from any thread; the merge runs on the control's thread.
    QCoreApplication::postEvent(this, new QEvent(kLiveMergeEvent));
}

bool CSpectrumGraph::event(QEvent* e)
{
    if (e->type() != kLiveMergeEvent)
        return CTevOleControl::event(e);
    // Repaints at most every kLiveRepaintMs: the merge waits for the rest of the interval.
    QTimer::singleShot(kLiveRepaintMs, this, [this] {
        // The flag is cleared before the queue is taken. A push that lands in between is either
        // picked up now or schedules another merge; in the reverse order, a point pushed after the
        // take would find the flag still set and wait without a merge.
        m_live.mergeRan();
        flushLiveData();
    });
    return true;
}

BOOL CSpectrumGraph::BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style)
{
    if (!name || !*name)
        return FALSE;
    if (m_live.push({LiveOp::Begin, QByteArray(name), 0, 0, std::max<LONG>(0, points), mode, colour, style}))
        scheduleLiveMerge();
    return TRUE;
}

BOOL CSpectrumGraph::EndLiveData(const char* name)
{
    if (!name || !*name)
        return FALSE;
    if (m_live.push({LiveOp::End, QByteArray(name)}))
        scheduleLiveMerge();
    return TRUE;
}

BOOL CSpectrumGraph::AddPoint(const char* name, double x, double y)
{
    if (!name || !*name)
        return FALSE;
    if (m_live.push({LiveOp::Point, QByteArray(name), x, y}))
        scheduleLiveMerge();
    return TRUE;
}

// Control's thread only, as it changes the model. Members call it directly to see current data, so
// the timer may later find an empty queue; it then returns without marking the control modified or
// repainting.
void CSpectrumGraph::flushLiveData()
{
    if (!LiveDataQueue::Merge(m_live.take(), m_model))
        return;
    SetModifiedFlag();
    update();
}

// ---- drawing, mouse and keys --------------------------------------------------------------------

GraphScene CSpectrumGraph::scene() const
{
    return {m_model, m_look, m_view, font(), cursorText(), hasFocus(), palette().highlight().color()};
}

void CSpectrumGraph::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    // Logical units are screen pixels also on a printer: a font in points would grow twice.
    GraphScene s = scene();
    s.font = TevOcx::ScreenPixelFont(s.font);
    m_painter.paint(*dc.painter, QRectF(rc), s);
}

// Empty when nothing is selected or the cursor lies outside the set's points. Negative decimals
// fall back to 2 for x and 4 for y, so x = 340.126 reads 340.13 in a locale with a decimal point.
QString CSpectrumGraph::cursorText() const
{
    const DataSet* sel = m_interaction.selectedSet();
    const LONG cursor = m_view.cursor;
    if (!sel || cursor < 0 || cursor >= sel->count())
        return {};
    const QLocale locale;
    const int xd = m_look.xDecimals >= 0 ? m_look.xDecimals : 2;
    const int yd = m_look.yDecimals >= 0 ? m_look.yDecimals : 4;
    // All three values go into one arg() call, which replaces the markers together. A data set
    // with "%2" in its name is therefore shown as it is, not filled with the x value.
    return tr("%1: x = %2, y = %3")
        .arg(displayName(sel->name), locale.toString(sel->xs()[cursor], 'f', xd),
             locale.toString(sel->ys()[cursor], 'f', yd));
}

// The common end of zooming, mouse and key input. Changed ranges invalidate the painter before the
// repaint is requested, and the signals come last, when the new state is already in place.
void CSpectrumGraph::applyOutcome(const InteractionOutcome& o)
{
    if (o.rangesChanged)
        m_painter.invalidate();
    if (o.repaint || o.rangesChanged)
        update();
    if (o.rangesChanged)
        emit axesChanged(m_controlId);
    if (o.picked)
        emit rangeSelected(m_controlId, o.picked->first, o.picked->second);
}

void CSpectrumGraph::ZoomBack()
{
    applyOutcome(m_interaction.zoomBack());
}

void CSpectrumGraph::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return CTevOleControl::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    // Waiting live points are merged before the press is evaluated, so it works on the data as it
    // stands now.
    flushLiveData();
    applyOutcome(m_interaction.press(e->position(), plotArea()));
}

void CSpectrumGraph::mouseMoveEvent(QMouseEvent* e)
{
    // The interaction object reports whether the move was its own; if not, the event goes on to
    // the base class, as with releases and keys.
    const InteractionOutcome o = m_interaction.move(e->position());
    if (!o.handled)
        return CTevOleControl::mouseMoveEvent(e);
    applyOutcome(o);
}

void CSpectrumGraph::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return CTevOleControl::mouseReleaseEvent(e);
    const InteractionOutcome o = m_interaction.release(e->position(), plotArea());
    if (!o.handled)
        return CTevOleControl::mouseReleaseEvent(e);
    applyOutcome(o);
}

void CSpectrumGraph::keyPressEvent(QKeyEvent* e)
{
    flushLiveData();
    const InteractionOutcome o = m_interaction.key(e->key(), e->modifiers());
    if (!o.handled)
        return CTevOleControl::keyPressEvent(e);
    applyOutcome(o);
}

bool CSpectrumGraph::LoadContextMenu(UINT, QMenu& menu)
{
    // The text after the tab is only shown in the shortcut column; the key itself arrives through
    // keyPressEvent.
    QAction* back = menu.addAction(tr("Zoom &Back\tEsc"), this, [this] { ZoomBack(); });
    back->setEnabled(canZoomBack());
    // Auto Scale and Fit only send a request naming this control; the work is left to whoever is
    // connected. Fit is offered only while a data set is selected, because its request carries
    // that name.
    menu.addAction(tr("&Auto Scale"), this, [this] { emit autoScaleRequested(m_controlId); });
    if (!m_view.selected.isEmpty())
        menu.addAction(tr("&Fit"), this, [this] { emit fitRequested(m_controlId, m_view.selected); });
    menu.addSeparator();
    menu.addAction(tr("&Properties..."), this, [this] { Customize(); });
    return true;
}

} // namespace SpectrumGraph

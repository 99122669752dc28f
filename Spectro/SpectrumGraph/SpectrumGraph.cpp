#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include "Common/TevUtil/DatasetName.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Storage/Storage.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace SpectrumGraph {

using Platform::Com::Variant;

const LONG kPalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                           0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x404040};

namespace {

constexpr int kLiveFlushEvent = QEvent::User + 0x350;
constexpr int kMinDrag = 4; // pixels a drag must span to zoom or pick a range

QColor fromColorRef(LONG c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

Qt::PenStyle penStyleOf(LONG style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// A step of 1, 2 or 5 times a power of ten giving about `ticks` intervals over span.
double niceStep(double span, int ticks)
{
    if (!(span > 0) || ticks < 1)
        return 1;
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / power;
    return (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * power;
}

bool validRange(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b) && a < b;
}

} // namespace

// ---- parts answering the other interfaces ---------------------------------------------------

class CSpectrumGraph::OcxDataPart final : public IOcxData {
public:
    explicit OcxDataPart(CSpectrumGraph* g) : m_g(g) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_g->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_g->AddRef(); }
    ULONG Release() override { return m_g->Release(); }
    HRESULT RenameData(const char* o, const char* n) override { return m_g->RenameData(o, n) ? S_OK : E_FAIL; }
    HRESULT AddData(const char* name, double* x, double* y, LONG count, LONG mode) override
    {
        return m_g->AddDataByReference(name, x, y, count, mode);
    }
    HRESULT RemoveAllData() override
    {
        m_g->RemoveAllData();
        return S_OK;
    }
    HRESULT RemoveData(const char* name) override { return m_g->RemoveData(name) ? S_OK : E_FAIL; }
    HRESULT GetDataSetIUnk(const char* name, IUnknown** out) override { return m_g->GetDataSetIUnk(name, out); }
    HRESULT GetSelectedData(char* buffer, UINT size) override
    {
        if (!buffer || size == 0)
            return E_INVALIDARG;
        const QByteArray name = m_g->m_selected.toUtf8();
        UINT n = std::min<UINT>(UINT(name.size()), size - 1);
        while (n > 0 && n < UINT(name.size()) && (uchar(name[n]) & 0xC0) == 0x80)
            --n; // never cut a character
        std::memcpy(buffer, name.constData(), n);
        buffer[n] = 0;
        return (name.isEmpty() || n < UINT(name.size())) ? S_FALSE : S_OK;
    }
    HRESULT SelectData(const char* name) override { return m_g->SelectData(name); }
    HRESULT FreeDataMemory(const char* name, BOOL free) override { return m_g->FreeDataMemory(name, free); }
    HRESULT SetDataSetNameFormat(SHORT format) override { return m_g->SetDataSetNameFormat(format); }

private:
    CSpectrumGraph* m_g;
};

class CSpectrumGraph::LivePart final : public ILiveGraphData {
public:
    explicit LivePart(CSpectrumGraph* g) : m_g(g) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return m_g->QueryInterface(riid, ppv); }
    ULONG AddRef() override { return m_g->AddRef(); }
    ULONG Release() override { return m_g->Release(); }
    HRESULT BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style) override
    {
        return m_g->BeginLiveData(name, points, mode, colour, style) ? S_OK : E_INVALIDARG;
    }
    HRESULT EndLiveData(const char* name) override { return m_g->EndLiveData(name) ? S_OK : E_INVALIDARG; }
    HRESULT AddPoint(const char* name, double x, double y) override
    {
        return m_g->AddPoint(name, x, y) ? S_OK : E_INVALIDARG;
    }

private:
    CSpectrumGraph* m_g;
};

// A data set's object: saves and loads the data set's state through IPersistStorage. It keeps the
// graph by a guarded pointer and the data set by name; once either is gone it answers E_UNEXPECTED.
class CSpectrumGraph::DataSetObject final : public Platform::Com::ComObject<IPersistStorage> {
public:
    DataSetObject(CSpectrumGraph* g, const QString& name) : m_g(g), m_name(name) {}
    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_GraphDataSet;
        return S_OK;
    }
    HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage* storage) override
    {
        DataSet* set = target();
        if (!set)
            return E_UNEXPECTED;
        SpectrumRecord record;
        const HRESULT hr = LoadSpectrumRecord(storage, record);
        if (FAILED(hr))
            return hr;
        m_g->applyRecord(*set, record);
        m_dirty = false;
        return S_OK;
    }
    HRESULT Save(IStorage* storage, BOOL) override
    {
        DataSet* set = target();
        if (!set)
            return E_UNEXPECTED;
        m_g->flushLiveData();
        const HRESULT hr = SaveSpectrumRecord(storage, m_g->recordOf(*set));
        if (SUCCEEDED(hr))
            m_dirty = false;
        return hr;
    }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

private:
    DataSet* target() const { return m_g ? m_g->find(m_name) : nullptr; }
    QPointer<CSpectrumGraph> m_g;
    QString m_name;
    bool m_dirty = true;
};

class CSpectrumGraph::SettingsObject final : public Platform::Com::ComObject<IGraphSettings> {
public:
    explicit SettingsObject(const QVariantMap& look)
    {
        QDataStream out(&m_bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << look;
    }
    QByteArray Bytes() override { return m_bytes; }
    static bool read(IUnknown* object, QVariantMap& look)
    {
        ComPtr<IGraphSettings> s;
        if (!object || FAILED(object->QueryInterface(IGraphSettings::iid, reinterpret_cast<void**>(s.put()))))
            return false;
        const QByteArray bytes = s->Bytes();
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_6_4);
        in >> look;
        return in.status() == QDataStream::Ok;
    }

private:
    QByteArray m_bytes;
};

void CSpectrumGraph::DataSet::releaseRef()
{
    if (ownsRef) {
        delete[] refX;
        delete[] refY;
    }
    ownsRef = false;
    refX = refY = nullptr;
    refCount = 0;
}

// ---- the control ------------------------------------------------------------------------------

CSpectrumGraph::CSpectrumGraph()
    : m_ocxData(std::make_unique<OcxDataPart>(this)), m_livePart(std::make_unique<LivePart>(this))
{
    setObjectName(QStringLiteral("SpectrumGraph"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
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

HRESULT CSpectrumGraph::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    IUnknown* p = nullptr;
    if (riid == ISpectrumGraph::iid)
        p = static_cast<ISpectrumGraph*>(this);
    else if (riid == IOcxData::iid)
        p = m_ocxData.get();
    else if (riid == ILiveGraphData::iid)
        p = m_livePart.get();
    if (!p)
        return CTevOleControl::QueryInterface(riid, ppv);
    p->AddRef();
    *ppv = p;
    return S_OK;
}

CSpectrumGraph::DataSet* CSpectrumGraph::find(const QString& name) const
{
    for (const auto& s : m_sets)
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

LONG CSpectrumGraph::nextPaletteColour()
{
    const LONG c = kPalette[m_paletteNext % 16];
    m_paletteNext = (m_paletteNext + 1) % 16;
    return c;
}

void CSpectrumGraph::dataChanged(DataSet* set)
{
    if (set)
        ++set->revision;
    SetModifiedFlag();
    update();
}

QString CSpectrumGraph::displayName(const QString& name) const
{
    if (!m_nameFormatEnabled)
        return name;
    return TevUtil::CDatasetName(name).GetString(TevUtil::CDatasetName::Format(m_nameFormat));
}

// ---- data ---------------------------------------------------------------------------------------

BOOL CSpectrumGraph::AddData(const char* name, const double* x, const double* y, LONG count, LONG kind, LONG colour,
                             LONG style, LONG marker)
{
    if (!name || !*name || count < 0 || (count > 0 && (!x || !y)))
        return FALSE;
    flushLiveData();
    DataSet* set = find(name);
    if (set && !set->markedLoaded)
        return FALSE;
    if (set) {
        // Takes over a loaded data set: the caller's arrays replace ours, the loaded look stays.
        set->releaseRef();
        set->ownX.clear();
        set->ownY.clear();
        set->useOwn = false;
        set->refX = x;
        set->refY = y;
        set->refCount = count;
        set->markedLoaded = false;
        dataChanged(set);
        return TRUE;
    }
    auto fresh = std::make_unique<DataSet>();
    fresh->name = QString::fromUtf8(name);
    fresh->refX = x;
    fresh->refY = y;
    fresh->refCount = count;
    fresh->attr.kind = kind;
    if (colour == 0 && style == 0 && marker == 0)
        colour = nextPaletteColour();
    fresh->attr.colour = colour;
    fresh->attr.style = style;
    fresh->attr.marker = marker;
    m_sets.push_back(std::move(fresh));
    dataChanged(m_sets.back().get());
    return TRUE;
}

HRESULT CSpectrumGraph::AddDataByReference(const char* name, double* x, double* y, LONG count, LONG mode)
{
    if (name && find(name))
        return E_NOTIMPL;
    if (!AddData(name, x, y, count, 0, 0, 0, 0))
        return E_INVALIDARG;
    find(name)->mode = mode;
    return S_OK;
}

BOOL CSpectrumGraph::RemoveData(const char* name)
{
    flushLiveData();
    const QString n = QString::fromUtf8(name ? name : "");
    auto it = std::find_if(m_sets.begin(), m_sets.end(),
                           [&](const auto& s) { return s->name.compare(n, Qt::CaseInsensitive) == 0; });
    if (it == m_sets.end())
        return FALSE;
    m_cache.erase(it->get());
    if (m_selected.compare(n, Qt::CaseInsensitive) == 0) {
        m_selected.clear();
        m_cursor = -1;
    }
    m_sets.erase(it);
    dataChanged(nullptr);
    return TRUE;
}

void CSpectrumGraph::RemoveAllData()
{
    flushLiveData();
    m_cache.clear();
    m_sets.clear();
    m_selected.clear();
    m_cursor = -1;
    m_paletteNext = 0;
    dataChanged(nullptr);
}

BOOL CSpectrumGraph::GetDataArrays(const char* name, std::vector<double>* x, std::vector<double>* y, LONG* count)
{
    flushLiveData();
    const DataSet* set = name ? find(name) : nullptr;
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
    DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return FALSE;
    set->markedLoaded = true;
    return TRUE;
}

BOOL CSpectrumGraph::RenameData(const char* oldName, const char* newName)
{
    DataSet* set = oldName ? find(oldName) : nullptr;
    if (!set || !newName || !*newName)
        return FALSE;
    const QString n = QString::fromUtf8(newName);
    DataSet* other = find(n);
    if (other && other != set)
        return FALSE;
    if (m_selected.compare(set->name, Qt::CaseInsensitive) == 0)
        m_selected = n;
    for (QString& c : m_compare)
        if (c.compare(set->name, Qt::CaseInsensitive) == 0)
            c = n;
    set->name = n;
    dataChanged(set);
    return TRUE;
}

bool CSpectrumGraph::dataExtent(const DataSet& set, bool yAxis, double& min, double& max) const
{
    const double* v = yAxis ? set.ys() : set.xs();
    const double* other = yAxis ? set.xs() : set.ys();
    min = std::numeric_limits<double>::infinity();
    max = -min;
    for (LONG i = 0; i < set.count(); ++i) {
        if (!std::isfinite(v[i]) || !std::isfinite(other[i]))
            continue;
        min = std::min(min, v[i]);
        max = std::max(max, v[i]);
    }
    return min <= max;
}

BOOL CSpectrumGraph::GetDataXExtent(const char* name, double* min, double* max)
{
    flushLiveData();
    const DataSet* set = name ? find(name) : nullptr;
    double a, b;
    if (!set || !dataExtent(*set, false, a, b))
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
    const DataSet* set = name ? find(name) : nullptr;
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
    DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return FALSE;
    set->attr.colour = colour;
    set->attr.style = style;
    set->attr.width = std::max<LONG>(1, width);
    set->attr.marker = marker;
    set->attr.colour2 = colour2;
    dataChanged(set);
    emit dataAttributesChanged(m_controlId, set->name);
    return TRUE;
}

BOOL CSpectrumGraph::ShowDataSet(const char* name, BOOL show)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return FALSE;
    auto apply = [&](DataSet* s) {
        if (s && s->shown != bool(show)) {
            s->shown = show;
            emit dataVisibilityChanged(m_controlId, s->name);
        }
    };
    apply(set);
    for (const QString& member : set->group)
        apply(find(member));
    dataChanged(set);
    return TRUE;
}

BOOL CSpectrumGraph::IsDataSetShown(const char* name)
{
    const DataSet* set = name ? find(name) : nullptr;
    return set && set->shown;
}

BOOL CSpectrumGraph::GetDataSetNames(QStringList* names)
{
    if (!names)
        return FALSE;
    flushLiveData();
    names->clear();
    for (const auto& s : m_sets)
        names->append(s->name);
    return TRUE;
}

void CSpectrumGraph::SetDataGroup(const char* name, const QStringList& members)
{
    if (DataSet* set = name ? find(name) : nullptr)
        set->group = members;
}

HRESULT CSpectrumGraph::GetDataSetIUnk(const char* name, IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    flushLiveData();
    const DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return E_INVALIDARG;
    auto object = Platform::Com::makeObject<DataSetObject>(this, set->name);
    *out = object->unknown();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CSpectrumGraph::SelectData(const char* name)
{
    const DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return E_INVALIDARG;
    m_selected = set->name;
    m_cursor = set->count() > 0 ? 0 : -1;
    update();
    return S_OK;
}

HRESULT CSpectrumGraph::FreeDataMemory(const char* name, BOOL free)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set || set->useOwn)
        return E_INVALIDARG;
    set->ownsRef = free;
    return S_OK;
}

HRESULT CSpectrumGraph::SetDataSetNameFormat(SHORT format)
{
    if (format < TevUtil::CDatasetName::StorageDatasetPath || format > TevUtil::CDatasetName::File)
        return E_INVALIDARG;
    m_nameFormat = format;
    update();
    return S_OK;
}

SpectrumRecord CSpectrumGraph::recordOf(const DataSet& set) const
{
    SpectrumRecord r;
    r.name = set.name;
    r.mode = set.mode;
    r.x.assign(set.xs(), set.xs() + set.count());
    r.y.assign(set.ys(), set.ys() + set.count());
    r.attributes = set.attr;
    r.shown = set.shown;
    r.hasXRange = set.hasXRange;
    r.hasYRange = set.hasYRange;
    r.xMin = set.xMin;
    r.xMax = set.xMax;
    r.yMin = set.yMin;
    r.yMax = set.yMax;
    return r;
}

void CSpectrumGraph::applyRecord(DataSet& set, const SpectrumRecord& r)
{
    set.releaseRef();
    set.useOwn = true;
    set.ownX = r.x;
    set.ownY = r.y;
    set.mode = r.mode;
    set.attr = r.attributes;
    set.shown = r.shown;
    set.hasXRange = r.hasXRange;
    set.hasYRange = r.hasYRange;
    set.xMin = r.xMin;
    set.xMax = r.xMax;
    set.yMin = r.yMin;
    set.yMax = r.yMax;
    dataChanged(&set);
}

// ---- live data ----------------------------------------------------------------------------------

void CSpectrumGraph::queueLive(LiveOp op)
{
    {
        std::lock_guard lock(m_liveLock);
        m_liveQueue.push_back(std::move(op));
    }
    scheduleLiveFlush();
}

void CSpectrumGraph::scheduleLiveFlush()
{
    if (m_liveFlushPosted.exchange(true))
        return;
    // A posted event is safe from any thread; the flush runs on the control's thread.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kLiveFlushEvent)));
}

bool CSpectrumGraph::event(QEvent* e)
{
    if (e->type() == kLiveFlushEvent) {
        // Repaints at most every kLiveRepaintMs: the merge waits for the rest of the interval.
        QTimer::singleShot(kLiveRepaintMs, this, [this] {
            m_liveFlushPosted = false;
            flushLiveData();
        });
        return true;
    }
    return CTevOleControl::event(e);
}

BOOL CSpectrumGraph::BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style)
{
    if (!name || !*name)
        return FALSE;
    queueLive({LiveOp::Begin, QByteArray(name), 0, 0, std::max<LONG>(0, points), mode, colour, style});
    return TRUE;
}

BOOL CSpectrumGraph::EndLiveData(const char* name)
{
    if (!name || !*name)
        return FALSE;
    queueLive({LiveOp::End, QByteArray(name)});
    return TRUE;
}

BOOL CSpectrumGraph::AddPoint(const char* name, double x, double y)
{
    if (!name || !*name)
        return FALSE;
    queueLive({LiveOp::Point, QByteArray(name), x, y});
    return TRUE;
}

void CSpectrumGraph::flushLiveData()
{
    std::vector<LiveOp> ops;
    {
        std::lock_guard lock(m_liveLock);
        ops.swap(m_liveQueue);
    }
    if (ops.empty())
        return;
    for (LiveOp& op : ops) {
        const QString name = QString::fromUtf8(op.name);
        DataSet* set = find(name);
        if (op.kind == LiveOp::Begin) {
            if (!set) {
                m_sets.push_back(std::make_unique<DataSet>());
                set = m_sets.back().get();
                set->name = name;
            }
            set->releaseRef();
            set->useOwn = true;
            set->ownX.clear();
            set->ownY.clear();
            set->ownX.reserve(size_t(std::min<LONG>(op.points, 1 << 24)));
            set->ownY.reserve(size_t(std::min<LONG>(op.points, 1 << 24)));
            set->mode = op.mode;
            set->attr.colour = op.colour;
            set->attr.style = op.style;
            ++set->revision;
            continue;
        }
        if (!set)
            continue;
        if (op.kind == LiveOp::Point) {
            if (!set->useOwn) {
                // Points added to a caller's data set go to a copy of its own.
                set->ownX.assign(set->xs(), set->xs() + set->count());
                set->ownY.assign(set->ys(), set->ys() + set->count());
                set->releaseRef();
                set->useOwn = true;
            }
            set->ownX.push_back(op.x);
            set->ownY.push_back(op.y);
        }
        ++set->revision;
    }
    SetModifiedFlag();
    update();
}

// ---- axes, look ---------------------------------------------------------------------------------

BOOL CSpectrumGraph::SetTitle(const char* text)
{
    m_title = QString::fromUtf8(text ? text : "");
    update();
    emit titlesChanged(m_controlId);
    return TRUE;
}

BOOL CSpectrumGraph::SetXLabel(const char* text)
{
    m_xLabel = QString::fromUtf8(text ? text : "");
    update();
    emit titlesChanged(m_controlId);
    return TRUE;
}

BOOL CSpectrumGraph::SetYLabel(SHORT axis, const char* text)
{
    if (axis < 0 || axis > 1)
        return FALSE;
    m_yLabel[axis] = QString::fromUtf8(text ? text : "");
    update();
    emit titlesChanged(m_controlId);
    return TRUE;
}

BOOL CSpectrumGraph::SetXRange(double min, double max)
{
    if (!validRange(min, max))
        return FALSE;
    m_x0 = min;
    m_x1 = max;
    m_cacheValid = false;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::SetYRange(double min, double max)
{
    if (!validRange(min, max))
        return FALSE;
    m_y0 = min;
    m_y1 = max;
    m_cacheValid = false;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::GetXRange(double* min, double* max)
{
    if (!min || !max)
        return FALSE;
    *min = m_x0;
    *max = m_x1;
    return TRUE;
}

BOOL CSpectrumGraph::GetYRange(double* min, double* max)
{
    if (!min || !max)
        return FALSE;
    *min = m_y0;
    *max = m_y1;
    return TRUE;
}

BOOL CSpectrumGraph::SetGraphType(SHORT type)
{
    if (type != EnzymeGraph && type != TimeCourseGraph)
        return FALSE;
    m_graphType = type;
    return TRUE;
}

BOOL CSpectrumGraph::ResetGraph()
{
    m_title.clear();
    m_xLabel.clear();
    m_yLabel[0].clear();
    m_yLabel[1].clear();
    m_x0 = 0, m_x1 = 100, m_y0 = 0, m_y1 = 1;
    m_displayMode = Overlaid;
    m_axisMode[0] = m_axisMode[1] = 0;
    m_compare[0].clear();
    m_compare[1].clear();
    m_xDecimals = m_yDecimals = -1;
    m_region.reset();
    m_zoomStack.clear();
    m_backColour = 0xFFFFFF;
    m_cacheValid = false;
    update();
    return TRUE;
}

LONG CSpectrumGraph::GetBackgroundColour()
{
    return m_backColour;
}

BOOL CSpectrumGraph::SetDisplayMode(SHORT mode)
{
    if (mode < Overlaid || mode > StackedOwnRanges)
        return FALSE;
    m_displayMode = mode;
    m_cacheValid = false;
    update();
    emit displayOptionsChanged(m_controlId);
    return TRUE;
}

BOOL CSpectrumGraph::AutoScale(BOOL repaint)
{
    flushLiveData();
    double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
    for (const auto& s : m_sets) {
        if (!s->shown)
            continue;
        double a, b;
        if (dataExtent(*s, false, a, b))
            x0 = std::min(x0, a), x1 = std::max(x1, b);
        if (dataExtent(*s, true, a, b))
            y0 = std::min(y0, a), y1 = std::max(y1, b);
    }
    if (!(x0 <= x1) || !(y0 <= y1))
        return FALSE;
    if (x0 == x1)
        x0 -= 0.5, x1 += 0.5;
    if (y0 == y1)
        y0 -= 0.5, y1 += 0.5;
    const double margin = (y1 - y0) * 0.05;
    m_x0 = x0, m_x1 = x1, m_y0 = y0 - margin, m_y1 = y1 + margin;
    m_zoomStack.clear();
    m_cacheValid = false;
    if (repaint)
        update();
    emit axesChanged(m_controlId);
    return TRUE;
}

void CSpectrumGraph::SetXDecimals(LONG decimals)
{
    m_xDecimals = std::clamp<LONG>(decimals, -1, 15);
    update();
}

void CSpectrumGraph::SetYDecimals(LONG decimals)
{
    m_yDecimals = std::clamp<LONG>(decimals, -1, 15);
    update();
}

void CSpectrumGraph::SetShowInformation(BOOL on)
{
    m_showInformation = on;
    update();
}

void CSpectrumGraph::SetShowLegendBox(BOOL on)
{
    m_showLegendBox = on;
    update();
}

void CSpectrumGraph::SetShowGrid(BOOL on)
{
    m_showGrid = on;
    update();
}

void CSpectrumGraph::SetStyleValue(LONG value)
{
    m_styleValue = value;
}

void CSpectrumGraph::SetAxisMode(SHORT axis, SHORT mode)
{
    if (axis == 1 || axis == 2)
        m_axisMode[axis - 1] = mode;
}

BOOL CSpectrumGraph::CompareDataSets(const char* first, const char* second)
{
    DataSet* a = first ? find(first) : nullptr;
    DataSet* b = second ? find(second) : nullptr;
    if (!a || !b)
        return FALSE;
    m_compare[0] = a->name;
    m_compare[1] = b->name;
    a->axis = 0;
    b->axis = 1;
    m_cacheValid = false;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::GetDataXRange(const char* name, double* min, double* max)
{
    const DataSet* set = name ? find(name) : nullptr;
    if (!set || !min || !max)
        return FALSE;
    if (set->hasXRange) {
        *min = set->xMin, *max = set->xMax;
        return TRUE;
    }
    return dataExtent(*set, false, *min, *max);
}

BOOL CSpectrumGraph::GetDataYRange(const char* name, double* min, double* max)
{
    const DataSet* set = name ? find(name) : nullptr;
    if (!set || !min || !max)
        return FALSE;
    if (set->hasYRange) {
        *min = set->yMin, *max = set->yMax;
        return TRUE;
    }
    return dataExtent(*set, true, *min, *max);
}

BOOL CSpectrumGraph::SetDataXRange(const char* name, double min, double max)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set || !validRange(min, max))
        return FALSE;
    set->hasXRange = true, set->xMin = min, set->xMax = max;
    m_cacheValid = false;
    dataChanged(set);
    return TRUE;
}

BOOL CSpectrumGraph::SetDataYRange(const char* name, double min, double max)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set || !validRange(min, max))
        return FALSE;
    set->hasYRange = true, set->yMin = min, set->yMax = max;
    m_cacheValid = false;
    dataChanged(set);
    return TRUE;
}

// ---- marks --------------------------------------------------------------------------------------

BOOL CSpectrumGraph::AddArea(const char* name, SHORT areaId, double start, double end, SHORT zeroBaseline,
                             LONG colour, SHORT hatch)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set || !std::isfinite(start) || !std::isfinite(end))
        return FALSE;
    for (const Area& a : set->areas)
        if (a.id == areaId)
            return FALSE;
    set->areas.push_back({areaId, std::min(start, end), std::max(start, end), zeroBaseline != 0, colour, hatch});
    update();
    return TRUE;
}

BOOL CSpectrumGraph::UpdateArea(const char* name, SHORT areaId, double start, double end, SHORT zeroBaseline,
                                LONG colour, SHORT hatch)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set || !std::isfinite(start) || !std::isfinite(end))
        return FALSE;
    for (Area& a : set->areas)
        if (a.id == areaId) {
            a = {areaId, std::min(start, end), std::max(start, end), zeroBaseline != 0, colour, hatch};
            update();
            return TRUE;
        }
    return FALSE;
}

BOOL CSpectrumGraph::RemoveArea(const char* name, SHORT areaId, double, double)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return FALSE;
    const auto before = set->areas.size();
    std::erase_if(set->areas, [&](const Area& a) { return a.id == areaId; });
    update();
    return set->areas.size() != before;
}

BOOL CSpectrumGraph::SetRegion(double from, double to)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return FALSE;
    m_region = std::pair{std::min(from, to), std::max(from, to)};
    update();
    return TRUE;
}

BOOL CSpectrumGraph::HighlightData(const char* name, LONG mode)
{
    if (mode != SelectPoint && mode != SelectRange)
        return FALSE;
    if (FAILED(SelectData(name)))
        return FALSE;
    m_selectionMode = mode;
    return TRUE;
}

BOOL CSpectrumGraph::ClearHighlight()
{
    m_selectionMode = 0;
    m_region.reset();
    m_keyAnchor.reset();
    update();
    return TRUE;
}

BOOL CSpectrumGraph::AddPointLabel(const char* name, LONG label, double x, double y, const char* text, SHORT mark)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return FALSE;
    set->labels[label] = {x, y, QString::fromUtf8(text ? text : ""), mark};
    update();
    return TRUE;
}

BOOL CSpectrumGraph::RemovePointLabel(const char* name, LONG label)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set || set->labels.erase(label) == 0)
        return FALSE;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::HighlightPoint(const char* name, LONG label, double x, double y, SHORT mark)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return FALSE;
    PointLabel& l = set->labels[label];
    l.x = x, l.y = y, l.mark = mark, l.highlighted = true;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::UnhighlightPoint(const char* name, LONG label)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set)
        return FALSE;
    auto it = set->labels.find(label);
    if (it == set->labels.end())
        return FALSE;
    if (it->second.text.isEmpty())
        set->labels.erase(it);
    else
        it->second.highlighted = false;
    update();
    return TRUE;
}

BOOL CSpectrumGraph::SetRangeMarker(const char* name, LONG kind, double first, double last, BOOL filled, LONG colour,
                                    LONG width)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set || !std::isfinite(first) || !std::isfinite(last))
        return FALSE;
    set->marker = RangeMarker{kind, std::min(first, last), std::max(first, last), filled != 0, colour,
                              std::max<LONG>(1, width)};
    update();
    return TRUE;
}

BOOL CSpectrumGraph::RemoveRangeMarker(const char* name)
{
    DataSet* set = name ? find(name) : nullptr;
    if (!set || !set->marker)
        return FALSE;
    set->marker.reset();
    update();
    return TRUE;
}

// ---- settings -----------------------------------------------------------------------------------

QVariantMap CSpectrumGraph::look() const
{
    return {
        {"Title", m_title},
        {"XLabel", m_xLabel},
        {"YLabel", m_yLabel[0]},
        {"Y2Label", m_yLabel[1]},
        {"XMin", m_x0},
        {"XMax", m_x1},
        {"YMin", m_y0},
        {"YMax", m_y1},
        {"GraphType", int(m_graphType)},
        {"DisplayMode", int(m_displayMode)},
        {"XDecimals", int(m_xDecimals)},
        {"YDecimals", int(m_yDecimals)},
        {"BackColor", int(m_backColour)},
        {"NameFormatEnabled", int(m_nameFormatEnabled)},
        {"TimeCourseReset", int(m_timeCourseReset)},
        {"ShowInformation", int(m_showInformation)},
        {"ShowLegendBox", int(m_showLegendBox)},
        {"ShowGrid", int(m_showGrid)},
        {"StyleValue", int(m_styleValue)},
        {"NameFormat", int(m_nameFormat)},
    };
}

void CSpectrumGraph::applyLook(const QVariantMap& v)
{
    auto num = [&](const char* key, double fallback) {
        bool ok = false;
        const double d = v.value(key).toDouble(&ok);
        return ok && std::isfinite(d) ? d : fallback;
    };
    auto integer = [&](const char* key, int fallback) {
        bool ok = false;
        const int i = v.value(key).toInt(&ok);
        return ok ? i : fallback;
    };
    m_title = v.value("Title", m_title).toString();
    m_xLabel = v.value("XLabel", m_xLabel).toString();
    m_yLabel[0] = v.value("YLabel", m_yLabel[0]).toString();
    m_yLabel[1] = v.value("Y2Label", m_yLabel[1]).toString();
    const double x0 = num("XMin", m_x0), x1 = num("XMax", m_x1), y0 = num("YMin", m_y0), y1 = num("YMax", m_y1);
    if (validRange(x0, x1))
        m_x0 = x0, m_x1 = x1;
    if (validRange(y0, y1))
        m_y0 = y0, m_y1 = y1;
    const int type = integer("GraphType", m_graphType);
    if (type == EnzymeGraph || type == TimeCourseGraph)
        m_graphType = SHORT(type);
    const int mode = integer("DisplayMode", m_displayMode);
    if (mode >= Overlaid && mode <= StackedOwnRanges)
        m_displayMode = SHORT(mode);
    m_xDecimals = std::clamp(integer("XDecimals", m_xDecimals), -1, 15);
    m_yDecimals = std::clamp(integer("YDecimals", m_yDecimals), -1, 15);
    const LONG back = integer("BackColor", m_backColour) & 0xFFFFFF;
    const bool backChanged = back != m_backColour;
    m_backColour = back;
    m_nameFormatEnabled = integer("NameFormatEnabled", m_nameFormatEnabled) != 0;
    m_timeCourseReset = integer("TimeCourseReset", m_timeCourseReset) != 0;
    m_showInformation = integer("ShowInformation", m_showInformation) != 0;
    m_showLegendBox = integer("ShowLegendBox", m_showLegendBox) != 0;
    m_showGrid = integer("ShowGrid", m_showGrid) != 0;
    m_styleValue = integer("StyleValue", m_styleValue);
    const int format = integer("NameFormat", m_nameFormat);
    if (format >= TevUtil::CDatasetName::StorageDatasetPath && format <= TevUtil::CDatasetName::File)
        m_nameFormat = SHORT(format);
    m_cacheValid = false;
    update();
    if (backChanged)
        emit backgroundColourChanged(m_controlId);
    emit titlesChanged(m_controlId);
    emit axesChanged(m_controlId);
    emit displayOptionsChanged(m_controlId);
}

BOOL CSpectrumGraph::SaveSettings(const Platform::Registry::Key& key)
{
    if (!key.isOpen())
        return FALSE;
    const QVariantMap v = look();
    for (auto it = v.begin(); it != v.end(); ++it) {
        LONG rc;
        if (it.value().typeId() == QMetaType::Int)
            rc = key.setDWord(it.key(), DWORD(it.value().toInt()));
        else if (it.value().typeId() == QMetaType::Double)
            rc = key.setString(it.key(), QString::number(it.value().toDouble(), 'g', 17)); // C conventions
        else
            rc = key.setString(it.key(), it.value().toString());
        if (rc != 0)
            return FALSE;
    }
    return TRUE;
}

BOOL CSpectrumGraph::LoadSettings(const Platform::Registry::Key& key)
{
    if (!key.isOpen())
        return FALSE;
    const QVariantMap defaults = look();
    QVariantMap v;
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (it.value().typeId() == QMetaType::Int) {
            DWORD d;
            if (key.queryDWord(it.key(), d) == 0)
                v.insert(it.key(), int(d));
        } else {
            QString text;
            if (key.queryString(it.key(), text) != 0)
                continue;
            if (it.value().typeId() == QMetaType::Double) {
                bool ok = false;
                const double d = text.toDouble(&ok);
                if (ok)
                    v.insert(it.key(), d);
            } else {
                v.insert(it.key(), text);
            }
        }
    }
    if (v.isEmpty())
        return FALSE;
    applyLook(v);
    return TRUE;
}

BOOL CSpectrumGraph::GetSettingsObject(IUnknown** out)
{
    if (!out)
        return FALSE;
    auto object = Platform::Com::makeObject<SettingsObject>(look());
    *out = object->unknown();
    (*out)->AddRef();
    return TRUE;
}

BOOL CSpectrumGraph::ApplySettingsObject(IUnknown* settings)
{
    QVariantMap v;
    if (!SettingsObject::read(settings, v))
        return FALSE;
    applyLook(v);
    return TRUE;
}

QVariantMap CSpectrumGraph::dataLook(const DataSet& s) const
{
    return {{"Colour", int(s.attr.colour)}, {"Style", int(s.attr.style)},   {"Width", int(s.attr.width)},
            {"Marker", int(s.attr.marker)}, {"Colour2", int(s.attr.colour2)}, {"Shown", s.shown},
            {"HasXRange", s.hasXRange},     {"XMin", s.xMin},                 {"XMax", s.xMax},
            {"HasYRange", s.hasYRange},     {"YMin", s.yMin},                 {"YMax", s.yMax}};
}

void CSpectrumGraph::applyDataLook(DataSet& s, const QVariantMap& v)
{
    s.attr.colour = v.value("Colour", int(s.attr.colour)).toInt();
    s.attr.style = v.value("Style", int(s.attr.style)).toInt();
    s.attr.width = std::max(1, v.value("Width", int(s.attr.width)).toInt());
    s.attr.marker = v.value("Marker", int(s.attr.marker)).toInt();
    s.attr.colour2 = v.value("Colour2", int(s.attr.colour2)).toInt();
    s.shown = v.value("Shown", s.shown).toBool();
    const double x0 = v.value("XMin").toDouble(), x1 = v.value("XMax").toDouble();
    const double y0 = v.value("YMin").toDouble(), y1 = v.value("YMax").toDouble();
    s.hasXRange = v.value("HasXRange").toBool() && validRange(x0, x1);
    if (s.hasXRange)
        s.xMin = x0, s.xMax = x1;
    s.hasYRange = v.value("HasYRange").toBool() && validRange(y0, y1);
    if (s.hasYRange)
        s.yMin = y0, s.yMax = y1;
}

BOOL CSpectrumGraph::GetDataSettingsObject(const char* name, IUnknown** out)
{
    const DataSet* set = name ? find(name) : nullptr;
    if (!set || !out)
        return FALSE;
    auto object = Platform::Com::makeObject<SettingsObject>(dataLook(*set));
    *out = object->unknown();
    (*out)->AddRef();
    return TRUE;
}

BOOL CSpectrumGraph::ApplyDataSettingsObject(const char* name, IUnknown* settings)
{
    DataSet* set = name ? find(name) : nullptr;
    QVariantMap v;
    if (!set || !SettingsObject::read(settings, v))
        return FALSE;
    applyDataLook(*set, v);
    dataChanged(set);
    emit dataSettingsChanged(m_controlId, set->name);
    return TRUE;
}

void CSpectrumGraph::DoPropExchange(TevOcx::CPropExchange* px)
{
    CTevOleControl::DoPropExchange(px);
    DWORD version = 1;
    px->ExchangeVersion(version, 1);
    TevOcx::PX_String(px, QStringLiteral("Title"), m_title, QString());
    TevOcx::PX_String(px, QStringLiteral("XLabel"), m_xLabel, QString());
    TevOcx::PX_String(px, QStringLiteral("YLabel"), m_yLabel[0], QString());
    TevOcx::PX_String(px, QStringLiteral("Y2Label"), m_yLabel[1], QString());
    TevOcx::PX_Long(px, QStringLiteral("BackColor"), m_backColour, 0xFFFFFF);
    LONG flags = (m_nameFormatEnabled ? 1 : 0) | (m_timeCourseReset ? 2 : 0) | (m_showInformation ? 4 : 0) |
                 (m_showLegendBox ? 8 : 0) | (m_showGrid ? 16 : 0);
    TevOcx::PX_Long(px, QStringLiteral("Flags"), flags, 16);
    m_nameFormatEnabled = (flags & 1) != 0;
    m_timeCourseReset = (flags & 2) != 0;
    m_showInformation = (flags & 4) != 0;
    m_showLegendBox = (flags & 8) != 0;
    m_showGrid = (flags & 16) != 0;
    TevOcx::PX_Long(px, QStringLiteral("StyleValue"), m_styleValue, 0);
}

// ---- property sheet -----------------------------------------------------------------------------

BOOL CSpectrumGraph::AddPropertyPage(IPropertyPage* page, LONG index)
{
    if (!page || index < 0)
        return FALSE;
    m_lentPages[index] = ComPtr<IPropertyPage>(page);
    return TRUE;
}

BOOL CSpectrumGraph::RemovePropertyPage(LONG index)
{
    return m_lentPages.erase(index) != 0;
}

void CSpectrumGraph::Customize()
{
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("GraphProperties"));
    dialog->setWindowTitle(tr("Graph Properties"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* tabs = new QTabWidget(dialog);
    auto* own = new QWidget;
    auto* form = new QFormLayout(own);
    auto* title = new QLineEdit(m_title);
    title->setObjectName(QStringLiteral("title"));
    auto* xLabel = new QLineEdit(m_xLabel);
    xLabel->setObjectName(QStringLiteral("xLabel"));
    auto* yLabel = new QLineEdit(m_yLabel[0]);
    yLabel->setObjectName(QStringLiteral("yLabel"));
    form->addRow(tr("&Title:"), title);
    form->addRow(tr("&X axis:"), xLabel);
    form->addRow(tr("&Y axis:"), yLabel);
    tabs->addTab(own, tr("Graph"));
    std::vector<std::pair<LONG, IPropertyPage*>> pages;
    for (auto& [index, page] : m_lentPages) {
        PROPPAGEINFO info{};
        page->GetPageInfo(&info);
        IUnknown* self = static_cast<IDispatch*>(this);
        page->SetObjects(1, &self);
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
    connect(dialog, &QDialog::finished, this, [self, title, xLabel, yLabel, pages, dialog](int result) {
        if (!self)
            return;
        if (result == QDialog::Accepted) {
            self->SetTitle(title->text().toUtf8().constData());
            self->SetXLabel(xLabel->text().toUtf8().constData());
            self->SetYLabel(0, yLabel->text().toUtf8().constData());
            for (auto [index, page] : pages)
                if (SUCCEEDED(page->Apply()))
                    emit self->pageApplied(self->m_controlId, index);
        }
        for (auto [index, page] : pages) {
            if (QWidget* w = page->Widget())
                w->setParent(nullptr);
            page->Deactivate();
        }
        Q_UNUSED(dialog);
    });
    dialog->show();
}

// ---- drawing ------------------------------------------------------------------------------------

QRectF CSpectrumGraph::plotRect(const QRectF& b) const
{
    const QFontMetricsF fm(font());
    const double line = fm.height();
    const double left = fm.horizontalAdvance(QStringLiteral("-0000.000")) + line + 6;
    const double right = m_compare[1].isEmpty() ? 12 : left;
    const double top = line * (m_title.isEmpty() ? 1 : 2) + 4;
    const double bottom = line * 2 + 8;
    QRectF r = b.adjusted(left, top, -right, -bottom);
    if (r.width() < 10 || r.height() < 10)
        r = b.adjusted(2, 2, -2, -2);
    return r;
}

QString CSpectrumGraph::formatNumber(double v, double step, LONG decimals) const
{
    int d = decimals;
    if (d < 0)
        d = std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 10);
    if (std::abs(v) < step * 1e-9)
        v = 0;
    return QLocale().toString(v, 'f', d);
}

void CSpectrumGraph::drawAxes(QPainter& p, const QRectF& plot, double x0, double x1, double y0, double y1, int yAxis,
                              bool xNumbers)
{
    const QFontMetricsF fm(p.font());
    const QColor fore = Qt::black;
    const QColor grid(0xD0, 0xD0, 0xD0);
    const double ys = niceStep(y1 - y0, std::max(2, int(plot.height() / (fm.height() * 2.5))));
    for (double v = std::ceil(y0 / ys) * ys; v <= y1 + ys * 1e-9; v += ys) {
        const double py = plot.bottom() - (v - y0) * plot.height() / (y1 - y0);
        if (m_showGrid && yAxis == 0) {
            p.setPen(QPen(grid, 0));
            p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        }
        p.setPen(QPen(fore, 0));
        const QString text = formatNumber(v, ys, m_yDecimals);
        if (yAxis == 0) {
            p.drawLine(QPointF(plot.left() - 4, py), QPointF(plot.left(), py));
            p.drawText(QRectF(0, py - fm.height() / 2, plot.left() - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       text);
        } else {
            p.drawLine(QPointF(plot.right(), py), QPointF(plot.right() + 4, py));
            p.drawText(QRectF(plot.right() + 6, py - fm.height() / 2, 200, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       text);
        }
    }
    if (!xNumbers)
        return;
    const double xs = niceStep(x1 - x0, std::max(2, int(plot.width() / (fm.horizontalAdvance("00000.00") * 1.5))));
    for (double v = std::ceil(x0 / xs) * xs; v <= x1 + xs * 1e-9; v += xs) {
        const double px = plot.left() + (v - x0) * plot.width() / (x1 - x0);
        if (m_showGrid) {
            p.setPen(QPen(grid, 0));
            p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        }
        p.setPen(QPen(fore, 0));
        p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
        p.drawText(QRectF(px - 60, plot.bottom() + 5, 120, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   formatNumber(v, xs, m_xDecimals));
    }
}

void CSpectrumGraph::drawMarks(QPainter& p, const DataSet& set, const PlotMapping& map)
{
    // Areas under the set: between start and end, down to zero or to the chord.
    for (const Area& a : set.areas) {
        QPainterPath path;
        bool started = false;
        double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
        for (LONG i = 0; i < set.count(); ++i) {
            const double x = set.xs()[i], y = set.ys()[i];
            if (x < a.start || x > a.end || !std::isfinite(y))
                continue;
            const QPointF pt(map.toX(x), map.toY(y));
            if (!started)
                path.moveTo(pt), firstX = x, firstY = y, started = true;
            else
                path.lineTo(pt);
            lastX = x, lastY = y;
        }
        if (!started)
            continue;
        if (a.zeroBaseline) {
            path.lineTo(map.toX(lastX), map.toY(0));
            path.lineTo(map.toX(firstX), map.toY(0));
        }
        path.closeSubpath();
        Q_UNUSED(firstY);
        Q_UNUSED(lastY);
        QColor fill = fromColorRef(a.colour);
        p.setPen(Qt::NoPen);
        p.setBrush(a.hatch ? QBrush(fill, Qt::BDiagPattern) : QBrush(fill.lighter(130)));
        p.drawPath(path);
        p.setBrush(Qt::NoBrush);
    }
    if (set.marker) {
        const RangeMarker& m = *set.marker;
        const QColor c = fromColorRef(m.colour);
        const double a = map.toX(m.first), b = map.toX(m.last);
        if (m.filled)
            p.fillRect(QRectF(QPointF(a, map.device.top()), QPointF(b, map.device.bottom())), QColor(c.red(), c.green(), c.blue(), 60));
        p.setPen(QPen(c, m.width, Qt::DashLine));
        p.drawLine(QPointF(a, map.device.top()), QPointF(a, map.device.bottom()));
        p.drawLine(QPointF(b, map.device.top()), QPointF(b, map.device.bottom()));
    }
}

void CSpectrumGraph::drawDataSet(QPainter& p, const DataSet& set, const PlotMapping& map)
{
    const QColor colour = fromColorRef(set.attr.colour);
    // The line itself, in device pixels: reduced per device column unless asked for every point.
    const QTransform t = p.worldTransform();
    PlotMapping dev = map;
    dev.device = t.mapRect(map.device);
    p.save();
    p.resetTransform();
    p.setClipRect(dev.device.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    const double scale = std::max(1.0, t.m11());
    if (set.attr.style != 4) {
        p.setPen(QPen(colour, set.attr.width > 1 ? set.attr.width * scale : 0, penStyleOf(set.attr.style)));
        p.setBrush(Qt::NoBrush);
        if (m_decimate) {
            const std::array<double, 4> ranges{map.x0, map.x1, map.y0, map.y1};
            if (!m_cacheValid) {
                m_cache.clear();
                m_cacheValid = true;
            }
            auto it = m_cache.find(&set);
            if (it == m_cache.end() || it->second.revision != set.revision || it->second.device != dev.device ||
                it->second.ranges != ranges) {
                CacheEntry entry{set.revision, dev.device, ranges, {}};
                DecimatePolyline(set.xs(), set.ys(), size_t(set.count()), dev, entry.lines);
                it = m_cache.insert_or_assign(&set, std::move(entry)).first;
            }
            for (const auto& line : it->second.lines)
                p.drawPolyline(line.data(), int(line.size()));
        } else {
            QPolygonF line;
            for (LONG i = 0; i < set.count(); ++i) {
                if (!std::isfinite(set.xs()[i]) || !std::isfinite(set.ys()[i])) {
                    p.drawPolyline(line);
                    line.clear();
                    continue;
                }
                line << QPointF(dev.toX(set.xs()[i]), dev.toY(set.ys()[i]));
            }
            p.drawPolyline(line);
        }
    }
    if (set.attr.marker || set.attr.style == 4) {
        p.setPen(QPen(colour, 0));
        const double r = 2.5 * scale;
        if (set.count() <= 2000)
            for (LONG i = 0; i < set.count(); ++i)
                p.drawRect(QRectF(dev.toX(set.xs()[i]) - r, dev.toY(set.ys()[i]) - r, 2 * r, 2 * r));
    }
    p.restore();

    // Point labels.
    for (const auto& [id, l] : set.labels) {
        const QPointF pt(map.toX(l.x), map.toY(l.y));
        p.setPen(QPen(l.highlighted ? QColor(Qt::red) : colour, 0));
        p.setBrush(l.highlighted ? QBrush(Qt::red) : Qt::NoBrush);
        p.drawEllipse(pt, 3, 3);
        if (!l.text.isEmpty()) {
            p.setPen(QPen(Qt::black, 0));
            p.drawText(pt + QPointF(4, -4), l.text);
        }
    }
}

void CSpectrumGraph::drawGraph(QPainter& p, const QRectF& bounds)
{
    p.fillRect(bounds, fromColorRef(m_backColour));
    p.setFont(font());
    const QFontMetricsF fm(p.font());
    const QRectF plot = plotRect(bounds);
    p.setPen(QPen(Qt::black, 0));
    if (!m_title.isEmpty())
        p.drawText(QRectF(bounds.left(), bounds.top() + 2, bounds.width(), fm.height()), Qt::AlignHCenter, m_title);
    p.drawText(QRectF(plot.left(), bounds.bottom() - fm.height() - 2, plot.width(), fm.height()), Qt::AlignHCenter,
               m_xLabel);
    p.save();
    p.translate(bounds.left() + 2, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignHCenter, m_yLabel[0]);
    p.restore();

    std::vector<const DataSet*> shown;
    for (const auto& s : m_sets)
        if (s->shown)
            shown.push_back(s.get());

    // Bands: one for all (overlaid) or one per shown data set (stacked).
    const bool stacked = m_displayMode != Overlaid && shown.size() > 1;
    const int bands = stacked ? int(shown.size()) : 1;
    for (int b = 0; b < bands; ++b) {
        const QRectF band(plot.left(), plot.top() + plot.height() * b / bands, plot.width(), plot.height() / bands);
        double x0 = m_x0, x1 = m_x1, y0 = m_y0, y1 = m_y1;
        if (stacked && m_displayMode == StackedOwnRanges) {
            const DataSet* s = shown[size_t(b)];
            double a, c;
            if (GetDataXRange(s->name.toUtf8().constData(), &a, &c) && a < c)
                x0 = a, x1 = c;
            if (GetDataYRange(s->name.toUtf8().constData(), &a, &c) && a < c)
                y0 = a, y1 = c;
        }
        drawAxes(p, band, x0, x1, y0, y1, 0, b == bands - 1);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(band);
        if (m_region) {
            const double a = band.left() + (m_region->first - x0) * band.width() / (x1 - x0);
            const double c = band.left() + (m_region->second - x0) * band.width() / (x1 - x0);
            p.fillRect(QRectF(QPointF(std::max(a, band.left()), band.top()), QPointF(std::min(c, band.right()), band.bottom())),
                       QColor(0, 0, 255, 40));
        }
        if (stacked) {
            const PlotMapping map{x0, x1, y0, y1, band};
            drawMarks(p, *shown[size_t(b)], map);
            drawDataSet(p, *shown[size_t(b)], map);
            p.setPen(QPen(fromColorRef(shown[size_t(b)]->attr.colour), 0));
            p.drawText(band.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignRight, displayName(shown[size_t(b)]->name));
            continue;
        }
        std::vector<PlotMapping> maps;
        for (const DataSet* s : shown) {
            // Two compared sets: each against its own axis, scaled to one height.
            PlotMapping map{x0, x1, y0, y1, band};
            if (!m_compare[0].isEmpty() && (s->name == m_compare[0] || s->name == m_compare[1])) {
                double a, c;
                if (dataExtent(*s, true, a, c) && a < c) {
                    if (s->name == m_compare[1])
                        drawAxes(p, band, x0, x1, a, c, 1, false);
                    map.y0 = a, map.y1 = c;
                }
            }
            maps.push_back(map);
        }
        // Areas and markers first, so that no line disappears under another set's area.
        for (size_t i = 0; i < shown.size(); ++i)
            drawMarks(p, *shown[i], maps[i]);
        for (size_t i = 0; i < shown.size(); ++i)
            drawDataSet(p, *shown[i], maps[i]);
    }
    if (!m_compare[1].isEmpty()) {
        p.save();
        p.translate(bounds.right() - fm.height() - 2, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignHCenter, m_yLabel[1]);
        p.restore();
    }

    // Cursor on the selected data set, with its readout.
    const DataSet* sel = m_selected.isEmpty() ? nullptr : find(m_selected);
    if (sel && m_cursor >= 0 && m_cursor < sel->count() && !stacked) {
        PlotMapping map{m_x0, m_x1, m_y0, m_y1, plot};
        const QPointF pt(map.toX(sel->xs()[m_cursor]), map.toY(sel->ys()[m_cursor]));
        if (plot.contains(pt)) {
            p.setPen(QPen(Qt::darkGray, 0, Qt::DotLine));
            p.drawLine(QPointF(pt.x(), plot.top()), QPointF(pt.x(), plot.bottom()));
            p.setPen(QPen(Qt::red, 0));
            p.drawLine(pt - QPointF(5, 0), pt + QPointF(5, 0));
            p.drawLine(pt - QPointF(0, 5), pt + QPointF(0, 5));
        }
        const QString text = cursorText();
        QRectF box = fm.boundingRect(text).translated(plot.bottomLeft() + QPointF(4, -2 - fm.height()) - fm.boundingRect(text).topLeft());
        p.fillRect(box.adjusted(-2, 0, 2, 0), QColor(255, 255, 225));
        p.setPen(QPen(Qt::black, 0));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (m_dragStart) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(*m_dragStart, m_dragNow).normalized());
    }
    p.setBrush(Qt::NoBrush);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 0, Qt::DotLine));
        p.drawRect(bounds.adjusted(0.5, 0.5, -1.5, -1.5));
    }
}

void CSpectrumGraph::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    drawGraph(*dc.painter, QRectF(rc));
}

QString CSpectrumGraph::cursorText() const
{
    const DataSet* sel = m_selected.isEmpty() ? nullptr : find(m_selected);
    if (!sel || m_cursor < 0 || m_cursor >= sel->count())
        return {};
    const QLocale locale;
    const int xd = m_xDecimals >= 0 ? m_xDecimals : 2;
    const int yd = m_yDecimals >= 0 ? m_yDecimals : 4;
    return tr("%1: x = %2, y = %3")
        .arg(displayName(sel->name), locale.toString(sel->xs()[m_cursor], 'f', xd),
             locale.toString(sel->ys()[m_cursor], 'f', yd));
}

// ---- zoom, cursor, keyboard ---------------------------------------------------------------------

void CSpectrumGraph::pushZoom()
{
    m_zoomStack.push_back({m_x0, m_x1, m_y0, m_y1});
}

void CSpectrumGraph::ZoomBack()
{
    if (m_zoomStack.empty())
        return;
    const auto r = m_zoomStack.back();
    m_zoomStack.pop_back();
    m_x0 = r[0], m_x1 = r[1], m_y0 = r[2], m_y1 = r[3];
    m_cacheValid = false;
    update();
    emit axesChanged(m_controlId);
}

void CSpectrumGraph::setCursorNear(double x)
{
    const DataSet* sel = m_selected.isEmpty() ? nullptr : find(m_selected);
    if (!sel || sel->count() == 0) {
        m_cursor = -1;
        return;
    }
    LONG best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (LONG i = 0; i < sel->count(); ++i) {
        const double d = std::abs(sel->xs()[i] - x);
        if (d < bestDistance)
            bestDistance = d, best = i;
    }
    m_cursor = best;
    update();
}

void CSpectrumGraph::moveCursor(int delta)
{
    const DataSet* sel = m_selected.isEmpty() ? nullptr : find(m_selected);
    if (!sel || sel->count() == 0)
        return;
    m_cursor = std::clamp<LONG>(m_cursor < 0 ? 0 : m_cursor + delta, 0, sel->count() - 1);
    update();
}

void CSpectrumGraph::fireRangeFromPoint(const QPointF& pos)
{
    PlotMapping map{m_x0, m_x1, m_y0, m_y1, plotArea()};
    setCursorNear(map.fromX(pos.x()));
    const DataSet* sel = find(m_selected);
    if (sel && m_cursor >= 0)
        emit rangeSelected(m_controlId, sel->xs()[m_cursor], sel->xs()[m_cursor]);
}

void CSpectrumGraph::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return CTevOleControl::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    flushLiveData();
    if (m_selectionMode == SelectPoint) {
        fireRangeFromPoint(e->position());
        return;
    }
    m_dragStart = e->position();
    m_dragNow = e->position();
}

void CSpectrumGraph::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragStart)
        return CTevOleControl::mouseMoveEvent(e);
    m_dragNow = e->position();
    update();
}

void CSpectrumGraph::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragStart || e->button() != Qt::LeftButton)
        return CTevOleControl::mouseReleaseEvent(e);
    const QPointF a = *m_dragStart, b = e->position();
    m_dragStart.reset();
    update();
    const PlotMapping map{m_x0, m_x1, m_y0, m_y1, plotArea()};
    if (std::abs(b.x() - a.x()) < kMinDrag)
        return;
    const double xa = map.fromX(std::min(a.x(), b.x())), xb = map.fromX(std::max(a.x(), b.x()));
    if (m_selectionMode == SelectRange) {
        m_region = std::pair{xa, xb};
        emit rangeSelected(m_controlId, xa, xb);
        return;
    }
    if (std::abs(b.y() - a.y()) < kMinDrag)
        return;
    const double ya = map.fromY(std::max(a.y(), b.y())), yb = map.fromY(std::min(a.y(), b.y()));
    pushZoom();
    m_x0 = xa, m_x1 = xb, m_y0 = ya, m_y1 = yb;
    m_cacheValid = false;
    emit axesChanged(m_controlId);
}

void CSpectrumGraph::keyPressEvent(QKeyEvent* e)
{
    flushLiveData();
    const DataSet* sel = m_selected.isEmpty() ? nullptr : find(m_selected);
    switch (e->key()) {
    case Qt::Key_Escape:
        if (m_dragStart) {
            m_dragStart.reset();
            update();
        } else if (canZoomBack()) {
            ZoomBack();
        } else {
            e->ignore();
        }
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus: {
        // Zoom by keyboard: half (or twice) the X range around the cursor, or the middle.
        const double centre = sel && m_cursor >= 0 ? sel->xs()[m_cursor] : (m_x0 + m_x1) / 2;
        const double half = (m_x1 - m_x0) * (e->key() == Qt::Key_Minus ? 1.0 : 0.25);
        if (!(half > 0) || !std::isfinite(centre))
            return;
        pushZoom();
        m_x0 = centre - half, m_x1 = centre + half;
        m_cacheValid = false;
        update();
        emit axesChanged(m_controlId);
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        moveCursor((e->key() == Qt::Key_Left ? -1 : 1) * ((e->modifiers() & Qt::ControlModifier) ? 10 : 1));
        return;
    case Qt::Key_Home:
        moveCursor(-std::numeric_limits<int>::max() / 2);
        return;
    case Qt::Key_End:
        moveCursor(std::numeric_limits<int>::max() / 2);
        return;
    case Qt::Key_Space:
        // In range mode Space fixes one end at the cursor; Enter picks up to the cursor.
        if (m_selectionMode == SelectRange && sel && m_cursor >= 0) {
            m_keyAnchor = sel->xs()[m_cursor];
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (sel && m_cursor >= 0 && m_selectionMode == SelectPoint) {
            emit rangeSelected(m_controlId, sel->xs()[m_cursor], sel->xs()[m_cursor]);
            return;
        }
        if (sel && m_cursor >= 0 && m_selectionMode == SelectRange && m_keyAnchor) {
            const double a = std::min(*m_keyAnchor, sel->xs()[m_cursor]);
            const double b = std::max(*m_keyAnchor, sel->xs()[m_cursor]);
            m_region = std::pair{a, b};
            m_keyAnchor.reset();
            update();
            emit rangeSelected(m_controlId, a, b);
            return;
        }
        break;
    default:
        break;
    }
    CTevOleControl::keyPressEvent(e);
}

enum MenuCommand : UINT { CmdZoomBack = 1, CmdAutoScale, CmdProperties, CmdFit };

bool CSpectrumGraph::LoadContextMenu(UINT, QMenu& menu)
{
    QAction* back = menu.addAction(tr("Zoom &Back\tEsc"), this, [this] { ZoomBack(); });
    back->setEnabled(canZoomBack());
    menu.addAction(tr("&Auto Scale"), this, [this] { emit autoScaleRequested(m_controlId); });
    if (!m_selected.isEmpty())
        menu.addAction(tr("&Fit"), this, [this] { emit fitRequested(m_controlId, m_selected); });
    menu.addSeparator();
    menu.addAction(tr("&Properties..."), this, [this] { Customize(); });
    return true;
}

// ---- Invoke -------------------------------------------------------------------------------------

namespace {

// The arguments of a dispatch call in their declared order (rgvarg holds them last first).
class Args {
public:
    explicit Args(DISPPARAMS* p) : m_p(p) {}
    UINT count() const { return m_p ? m_p->cArgs : 0; }
    const VARIANT& at(UINT i) const { return m_p->rgvarg[m_p->cArgs - 1 - i]; }
    bool str(UINT i, QByteArray& out) const
    {
        Variant v;
        if (FAILED(VariantChangeType(&v, &at(i), 0, VT_BSTR)))
            return false;
        out = QStringFromBSTR(v.bstrVal).toUtf8();
        return true;
    }
    bool num(UINT i, double& out) const
    {
        Variant v;
        if (FAILED(VariantChangeType(&v, &at(i), 0, VT_R8)))
            return false;
        out = v.dblVal;
        return true;
    }
    bool lng(UINT i, LONG& out) const
    {
        Variant v;
        if (FAILED(VariantChangeType(&v, &at(i), 0, VT_I4)))
            return false;
        out = v.lVal;
        return true;
    }

    // By-reference arguments: null when the argument is not of that kind.
    LONG* outLong(UINT i) const { return at(i).vt == (VT_BYREF | VT_I4) ? at(i).plVal : nullptr; }
    double* refDouble(UINT i) const { return at(i).vt == (VT_BYREF | VT_R8) ? at(i).pdblVal : nullptr; }
    VARIANT* outVariant(UINT i) const { return at(i).vt == (VT_BYREF | VT_VARIANT) ? at(i).pvarVal : nullptr; }
    IUnknown** outUnknown(UINT i) const { return at(i).vt == (VT_BYREF | VT_UNKNOWN) ? at(i).ppunkVal : nullptr; }
    IUnknown* unknown(UINT i) const
    {
        const VARIANT* v = &at(i);
        if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
            v = v->pvarVal;
        return v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH ? v->punkVal : nullptr;
    }
    // An array of texts, given directly or through a VARIANT reference.
    bool strings(UINT i, QStringList& out) const
    {
        const VARIANT* v = &at(i);
        if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
            v = v->pvarVal;
        if (v->vt != (VT_ARRAY | VT_BSTR) || !v->parray)
            return false;
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(v->parray, 1, &lo);
        SafeArrayGetUBound(v->parray, 1, &hi);
        out.clear();
        for (LONG k = lo; k <= hi; ++k) {
            BSTR text = nullptr;
            if (FAILED(SafeArrayGetElement(v->parray, &k, &text)))
                return false;
            out.append(QStringFromBSTR(text));
            SysFreeString(text);
        }
        return true;
    }

private:
    DISPPARAMS* m_p;
};

// A new array of doubles in a VARIANT (the caller owns it).
HRESULT putDoubles(VARIANT* out, const std::vector<double>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    if (!values.empty())
        std::memcpy(data, values.data(), values.size() * sizeof(double));
    SafeArrayUnaccessData(array);
    VariantClear(out);
    out->vt = VT_ARRAY | VT_R8;
    out->parray = array;
    return S_OK;
}

HRESULT putStrings(VARIANT* out, const QStringList& values)
{
    SAFEARRAY* array = Platform::Com::MakeBstrVector(values);
    if (!array)
        return E_OUTOFMEMORY;
    VariantClear(out);
    out->vt = VT_ARRAY | VT_BSTR;
    out->parray = array;
    return S_OK;
}

} // namespace

HRESULT CSpectrumGraph::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    Args a(params);
    auto answer = [&](LONG v) {
        if (result) {
            VariantClear(result);
            Variant out = Variant::fromLong(v);
            VariantCopy(result, &out);
        }
        return S_OK;
    };
    auto need = [&](UINT n) { return a.count() == n; };
    QByteArray s1, s2;
    double d1 = 0, d2 = 0;
    LONG l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0;
    switch (member) {
    case DISPID_NAMEFORMATENABLED:
    case DISPID_TIMECOURSERESET: {
        const bool ten = member == DISPID_NAMEFORMATENABLED;
        if (flags & DISPATCH_PROPERTYGET)
            return answer(ten ? m_nameFormatEnabled : m_timeCourseReset);
        if (!need(1) || !a.lng(0, l1))
            return DISP_E_BADPARAMCOUNT;
        ten ? SetNameFormatEnabled(l1 != 0) : SetTimeCourseReset(l1 != 0);
        return S_OK;
    }
    case DISPID_REMOVEDATA:
        return need(1) && a.str(0, s1) ? answer(RemoveData(s1.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_REMOVEALLDATA:
        RemoveAllData();
        return S_OK;
    case DISPID_SETTITLE:
        return need(1) && a.str(0, s1) ? answer(SetTitle(s1.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_SETXLABEL:
        return need(1) && a.str(0, s1) ? answer(SetXLabel(s1.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_SETYLABEL:
        return need(2) && a.lng(0, l1) && a.str(1, s1) ? answer(SetYLabel(SHORT(l1), s1.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_SETXRANGE:
    case DISPID_SETYRANGE:
        if (!need(2) || !a.num(0, d1) || !a.num(1, d2))
            return DISP_E_BADPARAMCOUNT;
        return answer(member == DISPID_SETXRANGE ? SetXRange(d1, d2) : SetYRange(d1, d2));
    case DISPID_SETGRAPHTYPE:
        return need(1) && a.lng(0, l1) ? answer(SetGraphType(SHORT(l1))) : DISP_E_BADPARAMCOUNT;
    case DISPID_RESETGRAPH:
        return answer(ResetGraph());
    case DISPID_SETDISPLAYMODE:
        return need(1) && a.lng(0, l1) ? answer(SetDisplayMode(SHORT(l1))) : DISP_E_BADPARAMCOUNT;
    case DISPID_SHOWDATASET:
        return need(2) && a.str(0, s1) && a.lng(1, l1) ? answer(ShowDataSet(s1.constData(), l1 != 0)) : DISP_E_BADPARAMCOUNT;
    case DISPID_ISDATASETSHOWN:
        return need(1) && a.str(0, s1) ? answer(IsDataSetShown(s1.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_RENAMEDATA:
        return need(2) && a.str(0, s1) && a.str(1, s2) ? answer(RenameData(s1.constData(), s2.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_MARKLOADED:
        return need(1) && a.str(0, s1) ? answer(MarkLoadedData(s1.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_BACKGROUNDCOLOR:
        return answer(GetBackgroundColour());
    case DISPID_ADDPOINT:
        return need(3) && a.str(0, s1) && a.num(1, d1) && a.num(2, d2) ? answer(AddPoint(s1.constData(), d1, d2))
                                                                       : DISP_E_BADPARAMCOUNT;
    case DISPID_BEGINLIVEDATA:
        return need(5) && a.str(0, s1) && a.lng(1, l1) && a.lng(2, l2) && a.lng(3, l3) && a.lng(4, l4)
                   ? answer(BeginLiveData(s1.constData(), l1, l2, l3, SHORT(l4)))
                   : DISP_E_BADPARAMCOUNT;
    case DISPID_ENDLIVEDATA:
        return need(1) && a.str(0, s1) ? answer(EndLiveData(s1.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_SETREGION:
        return need(2) && a.num(0, d1) && a.num(1, d2) ? answer(SetRegion(d1, d2)) : DISP_E_BADPARAMCOUNT;
    case DISPID_HIGHLIGHTDATA:
        return need(2) && a.str(0, s1) && a.lng(1, l1) ? answer(HighlightData(s1.constData(), l1)) : DISP_E_BADPARAMCOUNT;
    case DISPID_CLEARHIGHLIGHT:
        return answer(ClearHighlight());
    case DISPID_REMOVEPOINTLABEL:
        return need(2) && a.str(0, s1) && a.lng(1, l1) ? answer(RemovePointLabel(s1.constData(), l1)) : DISP_E_BADPARAMCOUNT;
    case DISPID_UNHIGHLIGHTPOINT:
        return need(2) && a.str(0, s1) && a.lng(1, l1) ? answer(UnhighlightPoint(s1.constData(), l1)) : DISP_E_BADPARAMCOUNT;
    case DISPID_REMOVERANGEMARKER:
        return need(1) && a.str(0, s1) ? answer(RemoveRangeMarker(s1.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_SETRANGEMARKER:
        return need(7) && a.str(0, s1) && a.lng(1, l1) && a.num(2, d1) && a.num(3, d2) && a.lng(4, l2) &&
                       a.lng(5, l3) && a.lng(6, l4)
                   ? answer(SetRangeMarker(s1.constData(), l1, d1, d2, l2, l3, l4))
                   : DISP_E_BADPARAMCOUNT;
    case DISPID_SETDATAATTRIBUTES:
        return need(6) && a.str(0, s1) && a.lng(1, l1) && a.lng(2, l2) && a.lng(3, l3) && a.lng(4, l4) &&
                       a.lng(5, l5)
                   ? answer(SetDataAttributes(s1.constData(), l1, l2, l3, l4, l5))
                   : DISP_E_BADPARAMCOUNT;
    case DISPID_AUTOSCALE:
        return need(1) && a.lng(0, l1) ? answer(AutoScale(l1 != 0)) : DISP_E_BADPARAMCOUNT;
    case DISPID_SETXDECIMALS:
    case DISPID_SETYDECIMALS:
        if (!need(1) || !a.lng(0, l1))
            return DISP_E_BADPARAMCOUNT;
        member == DISPID_SETXDECIMALS ? SetXDecimals(l1) : SetYDecimals(l1);
        return S_OK;
    case DISPID_SHOWINFORMATION:
    case DISPID_SHOWLEGENDBOX:
    case DISPID_SHOWGRID:
    case DISPID_SETSTYLEVALUE:
        if (!need(1) || !a.lng(0, l1))
            return DISP_E_BADPARAMCOUNT;
        if (member == DISPID_SHOWINFORMATION)
            SetShowInformation(l1 != 0);
        else if (member == DISPID_SHOWLEGENDBOX)
            SetShowLegendBox(l1 != 0);
        else if (member == DISPID_SHOWGRID)
            SetShowGrid(l1 != 0);
        else
            SetStyleValue(l1);
        return S_OK;
    case DISPID_SETAXISMODE:
        if (!need(2) || !a.lng(0, l1) || !a.lng(1, l2))
            return DISP_E_BADPARAMCOUNT;
        SetAxisMode(SHORT(l1), SHORT(l2));
        return S_OK;
    case DISPID_COMPAREDATASETS:
        return need(2) && a.str(0, s1) && a.str(1, s2) ? answer(CompareDataSets(s1.constData(), s2.constData())) : DISP_E_BADPARAMCOUNT;
    case DISPID_CUSTOMIZE:
        Customize();
        return S_OK;
    case DISPID_REMOVEPROPERTYPAGE:
        return need(1) && a.lng(0, l1) ? answer(RemovePropertyPage(l1)) : DISP_E_BADPARAMCOUNT;
    case DISPID_SETDATAXRANGE:
    case DISPID_SETDATAYRANGE:
        if (!need(3) || !a.str(0, s1) || !a.num(1, d1) || !a.num(2, d2))
            return DISP_E_BADPARAMCOUNT;
        return answer(member == DISPID_SETDATAXRANGE ? SetDataXRange(s1.constData(), d1, d2) : SetDataYRange(s1.constData(), d1, d2));
    case DISPID_ADDAREA:
    case DISPID_UPDATEAREA:
        if (!need(7) || !a.str(0, s1) || !a.lng(1, l1) || !a.num(2, d1) || !a.num(3, d2) || !a.lng(4, l2) ||
            !a.lng(5, l3) || !a.lng(6, l4))
            return DISP_E_BADPARAMCOUNT;
        return answer(member == DISPID_ADDAREA ? AddArea(s1.constData(), SHORT(l1), d1, d2, SHORT(l2), l3, SHORT(l4))
                                               : UpdateArea(s1.constData(), SHORT(l1), d1, d2, SHORT(l2), l3, SHORT(l4)));
    case DISPID_REMOVEAREA:
        return need(4) && a.str(0, s1) && a.lng(1, l1) && a.num(2, d1) && a.num(3, d2)
                   ? answer(RemoveArea(s1.constData(), SHORT(l1), d1, d2))
                   : DISP_E_BADPARAMCOUNT;
    case DISPID_ADDPOINTLABEL:
        return need(6) && a.str(0, s1) && a.lng(1, l1) && a.num(2, d1) && a.num(3, d2) && a.str(4, s2) && a.lng(5, l2)
                   ? answer(AddPointLabel(s1.constData(), l1, d1, d2, s2.constData(), SHORT(l2)))
                   : DISP_E_BADPARAMCOUNT;
    case DISPID_HIGHLIGHTPOINT:
        return need(5) && a.str(0, s1) && a.lng(1, l1) && a.num(2, d1) && a.num(3, d2) && a.lng(4, l2)
                   ? answer(HighlightPoint(s1.constData(), l1, d1, d2, SHORT(l2)))
                   : DISP_E_BADPARAMCOUNT;
    case DISPID_GETDATAATTRIBUTES:
        if (!need(7) || !a.str(0, s1))
            return DISP_E_BADPARAMCOUNT;
        return answer(GetDataAttributes(s1.constData(), a.outLong(1), a.outLong(2), a.outLong(3), a.outLong(4),
                                        a.outLong(5), a.outLong(6)));
    case DISPID_ADDDATA: {
        // The arrays come by reference (double*), as the caller keeps them.
        if (!need(8) || !a.str(0, s1) || !a.lng(3, l1) || !a.lng(4, l2) || !a.lng(5, l3) || !a.lng(6, l4) ||
            !a.lng(7, l5))
            return DISP_E_BADPARAMCOUNT;
        if (l1 > 0 && (!a.refDouble(1) || !a.refDouble(2)))
            return DISP_E_TYPEMISMATCH;
        return answer(AddData(s1.constData(), a.refDouble(1), a.refDouble(2), l1, l2, l3, l4, l5));
    }
    case DISPID_GETDATAARRAYS: {
        if (!need(4) || !a.str(0, s1))
            return DISP_E_BADPARAMCOUNT;
        VARIANT* vx = a.outVariant(1);
        VARIANT* vy = a.outVariant(2);
        if (!vx || !vy)
            return DISP_E_TYPEMISMATCH;
        std::vector<double> x, y;
        LONG count = 0;
        if (!GetDataArrays(s1.constData(), &x, &y, &count))
            return answer(FALSE);
        if (FAILED(putDoubles(vx, x)) || FAILED(putDoubles(vy, y)))
            return E_OUTOFMEMORY;
        if (LONG* n = a.outLong(3))
            *n = count;
        return answer(TRUE);
    }
    case DISPID_GETDATASETNAMES: {
        VARIANT* out = need(1) ? a.outVariant(0) : nullptr;
        if (!out)
            return DISP_E_BADPARAMCOUNT;
        QStringList names;
        GetDataSetNames(&names);
        return SUCCEEDED(putStrings(out, names)) ? answer(TRUE) : E_OUTOFMEMORY;
    }
    case DISPID_GETXRANGE:
    case DISPID_GETYRANGE: {
        if (!need(2) || !a.refDouble(0) || !a.refDouble(1))
            return DISP_E_BADPARAMCOUNT;
        return answer(member == DISPID_GETXRANGE ? GetXRange(a.refDouble(0), a.refDouble(1))
                                                 : GetYRange(a.refDouble(0), a.refDouble(1)));
    }
    case DISPID_GETDATAXEXTENT:
    case DISPID_GETDATAXRANGE:
    case DISPID_GETDATAYRANGE: {
        if (!need(3) || !a.str(0, s1) || !a.refDouble(1) || !a.refDouble(2))
            return DISP_E_BADPARAMCOUNT;
        double* lo = a.refDouble(1);
        double* hi = a.refDouble(2);
        if (member == DISPID_GETDATAXEXTENT)
            return answer(GetDataXExtent(s1.constData(), lo, hi));
        return answer(member == DISPID_GETDATAXRANGE ? GetDataXRange(s1.constData(), lo, hi)
                                                     : GetDataYRange(s1.constData(), lo, hi));
    }
    case DISPID_SETDATAGROUP: {
        QStringList members;
        if (!need(2) || !a.str(0, s1) || !a.strings(1, members))
            return DISP_E_BADPARAMCOUNT;
        SetDataGroup(s1.constData(), members);
        return S_OK;
    }
    case DISPID_ADDPROPERTYPAGE: {
        if (!need(2) || !a.lng(1, l1))
            return DISP_E_BADPARAMCOUNT;
        ComPtr<IPropertyPage> page;
        IUnknown* object = a.unknown(0);
        if (!object || FAILED(object->QueryInterface(IPropertyPage::iid, reinterpret_cast<void**>(page.put()))))
            return DISP_E_TYPEMISMATCH;
        return answer(AddPropertyPage(page.get(), l1));
    }
    case DISPID_GETSETTINGSOBJECT:
        return need(1) && a.outUnknown(0) ? answer(GetSettingsObject(a.outUnknown(0))) : DISP_E_BADPARAMCOUNT;
    case DISPID_APPLYSETTINGSOBJECT:
        return need(1) ? answer(ApplySettingsObject(a.unknown(0))) : DISP_E_BADPARAMCOUNT;
    case DISPID_GETDATASETTINGSOBJECT:
        return need(2) && a.str(0, s1) && a.outUnknown(1) ? answer(GetDataSettingsObject(s1.constData(), a.outUnknown(1)))
                                                          : DISP_E_BADPARAMCOUNT;
    case DISPID_APPLYDATASETTINGSOBJECT:
        return need(2) && a.str(0, s1) ? answer(ApplyDataSettingsObject(s1.constData(), a.unknown(1)))
                                       : DISP_E_BADPARAMCOUNT;
    default:
        // 56 and 57 take an open registry key, which travels typed through ISpectrumGraph only.
        return CTevOleControl::Invoke(member, flags, params, result);
    }
}

} // namespace SpectrumGraph

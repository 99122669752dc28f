// The peak finder's persistence: its properties through the property exchange, its data sets,
// table layout and active name as its tree in the host's storage.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Spectro/SpectrumComponents/PeakFinder/ControlStorage.h"

#include <algorithm>

namespace PeakFinder {

// The same calls serve loading and saving, with px deciding the direction. Each passes the current
// value as its own default.
void CPeakFinderCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    px->ExchangeVersion(version, 0x10000);
    CSpectroControl::DoPropExchange(px);
    // A property missing from the stream keeps the value the control has.
    DetectionSettings& p = m_rules.properties;
    // The record keeps these as bool and a plain count while the exchange works on BOOL and SHORT
    // references, so they pass through locals and are copied back only when loading.
    BOOL interpolate = p.interpolate, average = p.average;
    SHORT points = p.pointsPerPeak;
    TevOcx::PX_Bool(px, QStringLiteral("bInterpolate"), interpolate, interpolate);
    TevOcx::PX_Bool(px, QStringLiteral("bAverage"), average, average);
    TevOcx::PX_Bool(px, QStringLiteral("bEnableHistory"), m_enableHistory, m_enableHistory);
    TevOcx::PX_String(px, QStringLiteral("XColumnText"), m_xColumnText, m_xColumnText);
    TevOcx::PX_Double(px, QStringLiteral("PeakThreshold"), p.threshold, p.threshold);
    TevOcx::PX_Double(px, QStringLiteral("dInterval"), p.interval, p.interval);
    TevOcx::PX_Short(px, QStringLiteral("nPointsPerPeak"), points, points);
    TevOcx::PX_Short(px, QStringLiteral("XDecimalPoints"), m_xDecimals, m_xDecimals);
    TevOcx::PX_Short(px, QStringLiteral("YDecimalPoints"), m_yDecimals, m_yDecimals);
    TevOcx::PX_Long(px, QStringLiteral("lPkLabelType"), m_marks.peakLabelType, m_marks.peakLabelType);
    TevOcx::PX_Short(px, QStringLiteral("nPkMarkStyle"), m_marks.peakMarkStyle, m_marks.peakMarkStyle);
    TevOcx::PX_Long(px, QStringLiteral("lVlyLabelType"), m_marks.valleyLabelType, m_marks.valleyLabelType);
    TevOcx::PX_Short(px, QStringLiteral("nVlyMarkStyle"), m_marks.valleyMarkStyle, m_marks.valleyMarkStyle);
    // The baselines must follow the loaded values, or the first edit's undo would return to the
    // values from before the load. With 0.02 loaded and 0.05 set next, undo goes back to 0.02. No
    // rule handler runs here.
    if (px->IsLoading()) {
        p.interpolate = interpolate != FALSE;
        p.average = average != FALSE;
        p.pointsPerPeak = points;
        m_baseline = p;
        m_markBaseline = m_marks;
        m_table->SetHeading(3, m_xColumnText);
    }
}

HRESULT CPeakFinderCtrl::Save(IStorage* storage, BOOL)
{
    ControlTree tree;
    const QFont font = GetControlFont();
    tree.font.face = font.family();
    // The stored size is in whole points, so 8.25 is saved as 8.
    tree.font.points = LONG(std::lround(font.pointSizeF()));
    tree.font.weight = LONG(font.weight());
    tree.font.italic = font.italic();
    tree.header.nameFormat = m_nameFormat;
    tree.header.leftColumn = m_leftColumn;
    tree.header.columnWidths = m_columnWidths;
    tree.activeName = m_active;
    // The pointers are borrowed from m_sets, which keeps ownership. They are sorted by each set's
    // order, since the map's own sequence need not match it.
    std::vector<CDataSetObj*> sets;
    for (const auto& [name, set] : m_sets)
        sets.push_back(set.get());
    std::sort(sets.begin(), sets.end(),
              [](const CDataSetObj* a, const CDataSetObj* b) { return a->order < b->order; });
    // An exception must not leave a COM method, so it becomes a failure code; Load does the same.
    try {
        return SaveControlTree(storage, tree, sets);
    } catch (...) {
        return E_FAIL;
    }
}

// Reads the data sets first, because the active name can only be selected once its set exists. The
// font, header and selection are applied only after the whole tree was read successfully.
HRESULT CPeakFinderCtrl::Load(IStorage* storage)
{
    ControlTree tree;
    HRESULT hr = E_FAIL;
    try {
        hr = LoadControlTree(storage, tree, [this](const QString& name) -> CDataSetObj* {
            IUnknown* object = nullptr;
            const BOOL made = GetOrCreateDataSetIUnk(name.toUtf8().constData(), &object);
            // Attaching before the checks releases the returned reference on every path out of the
            // lambda.
            const ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(object); // the map keeps its own
            if (!made || !object)
                return nullptr;
            // The cast goes down through IPersistStorage, so the IUnknown handed out must be the
            // one of that base; another base's pointer would give a wrong address.
            return static_cast<CDataSetObj*>(static_cast<IPersistStorage*>(object));
        });
    } catch (...) {
        return E_FAIL;
    }
    if (FAILED(hr))
        return hr;
    if (tree.fontRead) {
        QFont font(tree.font.face);
        font.setPointSize(int(tree.font.points));
        // QFont accepts weights from 1 to 1000, so a stored 0 becomes 1 and 1200 becomes 1000.
        font.setWeight(QFont::Weight(std::clamp<LONG>(tree.font.weight, 1, 1000)));
        font.setItalic(tree.font.italic);
        SetControlFont(font);
    }
    SetDataSetNameFormat(tree.header.nameFormat);
    m_columnWidths = tree.header.columnWidths;
    m_table->ApplyColumnWidths(m_columnWidths);
    // The stored column counts from 1 and the slider from 0: column 3 moves it to 2, while 1 or
    // less leaves it where it is.
    if (tree.header.leftColumn > 1)
        ScrollTable(QAbstractSlider::SliderMove, int(tree.header.leftColumn) - 1);
    if (!tree.activeName.isEmpty() && find(tree.activeName)) {
        // Cleared so that SelectData starts without an active name, even if this set became active
        // while the sets were being created.
        m_active.clear();
        SelectData(tree.activeName.toUtf8().constData());
    }
    // Comes last because steps above can mark the control modified, although it now matches its
    // storage.
    SetModifiedFlag(false);
    return S_OK;
}

} // namespace PeakFinder

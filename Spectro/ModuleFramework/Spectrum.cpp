/*
 * Forwards each call to the graph control through the typed interface in m_graph, which
 * OnControlChanged takes anew from the control whenever the wrapped control changes. Names and
 * texts cross as UTF-8 bytes, numbers as they are. While there is no graph a call does nothing and
 * answers FALSE, or 0 for the background colour, so calls are accepted before a control exists but
 * leave no trace for later. Two calls need the graph's IOcxData interface instead and ask for it
 * each time.
 */
#include "Spectro/ModuleFramework/Spectrum.h"

#include "Common/TevOcx/OcxData.h"

namespace Spectrum {

namespace {

// Callers take constData() from the returned temporary inside the call itself, so the bytes live
// until that call returns. Keeping the pointer in a variable for a later statement would leave it
// dangling.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

CSpectrum::CSpectrum(QWidget* parent) : CControlWrapper(SpectrumGraph::CLSID_SpectrumGraph, parent)
{
    setObjectName(QStringLiteral("CSpectrum"));
}

CSpectrum::~CSpectrum() = default;

void CSpectrum::OnControlChanged()
{
    // The old interface is dropped first, so m_graph ends up null, not pointing at the previous
    // graph, when there is no new control or it does not offer ISpectrumGraph.
    m_graph.reset();
    if (IUnknown* control = GetControlUnknown())
        control->QueryInterface(SpectrumGraph::ISpectrumGraph::iid, m_graph.putVoid());
}

void CSpectrum::SetProperty10(BOOL on)
{
    if (m_graph)
        m_graph->SetNameFormatEnabled(on);
}

void CSpectrum::SetProperty11(BOOL on)
{
    if (m_graph)
        m_graph->SetTimeCourseReset(on);
}

// FALSE comes back both when the graph refuses and when there is no graph; graph() tells the two
// apart.
BOOL CSpectrum::RemoveData(const QString& name)
{
    return m_graph ? m_graph->RemoveData(utf8(name).constData()) : FALSE;
}

BOOL CSpectrum::SetAxisTitle(short axis, const QString& text)
{
    return m_graph ? m_graph->SetYLabel(axis, utf8(text).constData()) : FALSE;
}

void CSpectrum::RemoveAllData()
{
    if (m_graph)
        m_graph->RemoveAllData();
}

BOOL CSpectrum::SetXRange(double from, double to)
{
    return m_graph ? m_graph->SetXRange(from, to) : FALSE;
}

BOOL CSpectrum::SetYRange(double from, double to)
{
    return m_graph ? m_graph->SetYRange(from, to) : FALSE;
}

BOOL CSpectrum::Invoke22(short type)
{
    return m_graph ? m_graph->SetGraphType(type) : FALSE;
}

BOOL CSpectrum::GetDataAttributes(const QString& name, long* kind, long* colour, long* style, long* width,
                                  long* marker, long* colour2)
{
    if (!m_graph)
        return FALSE;
    // The graph fills six LONG values here first, so the caller's variables stay untouched on
    // failure. It also converts between LONG and long, which need not have the same width.
    LONG v[6] = {};
    if (!m_graph->GetDataAttributes(utf8(name).constData(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]))
        return FALSE;
    // The order must match the order of v in the call above: v[1] goes to colour and v[5] to
    // colour2. A null pointer skips a value that the caller does not want.
    long* outs[6] = {kind, colour, style, width, marker, colour2};
    for (int i = 0; i < 6; ++i)
        if (outs[i])
            *outs[i] = v[i];
    return TRUE;
}

BOOL CSpectrum::SetDataAttributes(const QString& name, long colour, long style, long width, long marker,
                                  long colour2)
{
    return m_graph ? m_graph->SetDataAttributes(utf8(name).constData(), colour, style, width, marker, colour2)
                   : FALSE;
}

BOOL CSpectrum::GetDataSetIUnk(const QString& name, IUnknown** out)
{
    // Once out is known to be valid it is cleared before anything can fail, so a FALSE for a
    // missing graph or interface leaves null and no stale pointer.
    if (!out)
        return FALSE;
    *out = nullptr;
    // This reference to the graph's second interface is released on return; the object handed back
    // through out is separate from it.
    ComPtr<IOcxData> data;
    if (!m_graph || FAILED(m_graph->QueryInterface(IOcxData::iid, data.putVoid())))
        return FALSE;
    // A call that succeeds but delivers no object counts as FALSE, so after TRUE *out is not null.
    return SUCCEEDED(data->GetDataSetIUnk(utf8(name).constData(), out)) && *out ? TRUE : FALSE;
}

// The name is converted for the call, but x and y are passed on as the caller's own pointers; no
// copy of the points is made here.
BOOL CSpectrum::AddData(const QString& name, double* x, double* y, long count, long kind, long colour,
                        long style, long marker)
{
    return m_graph ? m_graph->AddData(utf8(name).constData(), x, y, count, kind, colour, style, marker)
                   : FALSE;
}

BOOL CSpectrum::GetDataArrays(const QString& name, std::vector<double>* x, std::vector<double>* y,
                              long* count)
{
    // The count arrives in a local LONG, so count may be null and is written only after success.
    // The two vectors go straight to the graph.
    LONG n = 0;
    if (!m_graph || !m_graph->GetDataArrays(utf8(name).constData(), x, y, &n))
        return FALSE;
    if (count)
        *count = n;
    return TRUE;
}

BOOL CSpectrum::Invoke43(const QString& name)
{
    return m_graph ? m_graph->MarkLoadedData(utf8(name).constData()) : FALSE;
}

// Without a graph the 0 looks the same as a colour whose value is 0.
long CSpectrum::GetBackColor()
{
    return m_graph ? m_graph->GetBackgroundColour() : 0;
}

BOOL CSpectrum::SetDataVisible(const QString& name, BOOL show)
{
    return m_graph ? m_graph->ShowDataSet(utf8(name).constData(), show) : FALSE;
}

BOOL CSpectrum::IsDataVisible(const QString& name)
{
    return m_graph ? m_graph->IsDataSetShown(utf8(name).constData()) : FALSE;
}

BOOL CSpectrum::Invoke55(const QString& name, const QString& newName)
{
    return m_graph ? m_graph->RenameData(utf8(name).constData(), utf8(newName).constData()) : FALSE;
}

BOOL CSpectrum::SaveSettings(const Platform::Registry::Key& key)
{
    return m_graph ? m_graph->SaveSettings(key) : FALSE;
}

BOOL CSpectrum::LoadSettings(const Platform::Registry::Key& key)
{
    return m_graph ? m_graph->LoadSettings(key) : FALSE;
}

BOOL CSpectrum::GetDataNames(QStringList* names)
{
    return m_graph && names ? m_graph->GetDataSetNames(names) : FALSE;
}

// The argument does not switch anything on or off here: it is AutoScale's repaint argument.
BOOL CSpectrum::EnableOption(BOOL repaint)
{
    return m_graph ? m_graph->AutoScale(repaint) : FALSE;
}

void CSpectrum::SetXDecimals(long decimals)
{
    if (m_graph)
        m_graph->SetXDecimals(decimals);
}

void CSpectrum::SetYDecimals(long decimals)
{
    if (m_graph)
        m_graph->SetYDecimals(decimals);
}

void CSpectrum::SetAxisMode(short axis, short mode)
{
    if (m_graph)
        m_graph->SetAxisMode(axis, mode);
}

BOOL CSpectrum::Normalize(const QString& first, const QString& second)
{
    return m_graph ? m_graph->CompareDataSets(utf8(first).constData(), utf8(second).constData()) : FALSE;
}

BOOL CSpectrum::AddRegion(const QString& name, short region, double start, double end, short zeroBaseline,
                          long colour, short hatch)
{
    return m_graph ? m_graph->AddArea(utf8(name).constData(), region, start, end, zeroBaseline, colour, hatch)
                   : FALSE;
}

BOOL CSpectrum::UpdateRegion(const QString& name, short region, double start, double end, short zeroBaseline,
                             long colour, short hatch)
{
    return m_graph
               ? m_graph->UpdateArea(utf8(name).constData(), region, start, end, zeroBaseline, colour, hatch)
               : FALSE;
}

BOOL CSpectrum::RemoveRegion(const QString& name, short region, double start, double end)
{
    return m_graph ? m_graph->RemoveArea(utf8(name).constData(), region, start, end) : FALSE;
}

BOOL CSpectrum::BeginSelection(const QString& name, long kind)
{
    return m_graph ? m_graph->HighlightData(utf8(name).constData(), kind) : FALSE;
}

// Calls ClearHighlight, the counterpart of the HighlightData call in BeginSelection. It is
// RemoveAllData that asks for the data sets to be removed.
BOOL CSpectrum::ClearGraph()
{
    return m_graph ? m_graph->ClearHighlight() : FALSE;
}

// SetRegion takes no data set name, unlike the areas that AddRegion, UpdateRegion and RemoveRegion
// address by data set and region number.
BOOL CSpectrum::SetSelection(double from, double to)
{
    return m_graph ? m_graph->SetRegion(from, to) : FALSE;
}

BOOL CSpectrum::AddPointLabel(const QString& name, long label, double x, double y, const QString& text,
                              short mark)
{
    return m_graph ? m_graph->AddPointLabel(utf8(name).constData(), label, x, y, utf8(text).constData(), mark)
                   : FALSE;
}

BOOL CSpectrum::RemoveLabel(const QString& name, long label)
{
    return m_graph ? m_graph->RemovePointLabel(utf8(name).constData(), label) : FALSE;
}

BOOL CSpectrum::HighlightLabel(const QString& name, long label, double x, double y, short mark)
{
    return m_graph ? m_graph->HighlightPoint(utf8(name).constData(), label, x, y, mark) : FALSE;
}

BOOL CSpectrum::UnhighlightLabel(const QString& name, long label)
{
    return m_graph ? m_graph->UnhighlightPoint(utf8(name).constData(), label) : FALSE;
}

BOOL CSpectrum::Invoke82(long value)
{
    // SetStyleValue reports no result, so TRUE means only that a graph was there to take the
    // value.
    if (!m_graph)
        return FALSE;
    m_graph->SetStyleValue(value);
    return TRUE;
}

BOOL CSpectrum::SetDataSetNameFormat(short format)
{
    ComPtr<IOcxData> data;
    if (!m_graph || FAILED(m_graph->QueryInterface(IOcxData::iid, data.putVoid())))
        return FALSE;
    return SUCCEEDED(data->SetDataSetNameFormat(format)) ? TRUE : FALSE;
}

} // namespace Spectrum

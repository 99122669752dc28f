// CSpectrum: the spectrum module's window over the spectrum graph control. It creates the graph by
// class id (or, as CSpectrumOcxWrapper, is put over a graph that a report holds) and forwards each
// member to the graph's typed interface; the comment before a member names its dispatch id, and the
// names the module's callers use for the same member are given as aliases.
#pragma once

#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"

#include <QStringList>

#include <vector>

namespace Spectrum {

class ORVEXA_EXPORT CSpectrum : public CControlWrapper {
    Q_OBJECT
public:
    explicit CSpectrum(QWidget* parent = nullptr);
    ~CSpectrum() override;

    // The graph's typed interface (null before Create or AttachControl).
    SpectrumGraph::ISpectrumGraph* graph() const { return m_graph.get(); }

    // 10, 11: flags the document sets after creation.
    void SetProperty10(BOOL on);
    void SetProperty11(BOOL on);
    // 13
    BOOL RemoveData(const QString& name);
    BOOL Invoke13(const QString& name) { return RemoveData(name); }
    // 16: the title of axis 0 (the left Y axis) or 1.
    BOOL SetAxisTitle(short axis, const QString& text);
    // 17
    void RemoveAllData();
    // 19, 20
    BOOL SetXRange(double from, double to);
    BOOL SetYRange(double from, double to);
    // 22
    BOOL Invoke22(short type);
    // 27: kind (the data's mode), colour, style, width, marker, second colour.
    BOOL GetDataAttributes(const QString& name, long* kind, long* colour, long* style, long* width,
                           long* marker, long* colour2);
    // 38: colour, style, width, marker, second colour.
    BOOL SetDataAttributes(const QString& name, long colour, long style, long width, long marker,
                           long colour2);
    // 39: the graph's object of a data set (IPersistStorage), with a reference of the caller's.
    BOOL GetDataSetIUnk(const QString& name, IUnknown** out);
    // 40: by reference; the arrays must live until RemoveData.
    BOOL AddData(const QString& name, double* x, double* y, long count, long kind, long colour, long style,
                 long marker);
    // 41: copies of the points.
    BOOL GetDataArrays(const QString& name, std::vector<double>* x, std::vector<double>* y, long* count);
    // 43
    BOOL Invoke43(const QString& name);
    // 45
    long GetBackColor();
    long Invoke45() { return GetBackColor(); }
    // 53, 54
    BOOL SetDataVisible(const QString& name, BOOL show);
    BOOL ShowDataSet(const QString& name, BOOL show) { return SetDataVisible(name, show); }
    BOOL IsDataVisible(const QString& name);
    BOOL IsDataSetShown(const QString& name) { return IsDataVisible(name); }
    // 55
    BOOL Invoke55(const QString& name, const QString& newName);
    // 56, 57: the graph's settings under an open registry key.
    BOOL SaveSettings(const Platform::Registry::Key& key);
    BOOL LoadSettings(const Platform::Registry::Key& key);
    // 58: the names of the graph's data sets, in the graph's order.
    BOOL GetDataNames(QStringList* names);
    BOOL GetDataSetNames(QStringList* names) { return GetDataNames(names); }
    // 67
    BOOL EnableOption(BOOL repaint);
    BOOL AutoScale(BOOL repaint) { return EnableOption(repaint); }
    // 68, 69
    void SetXDecimals(long decimals);
    void SetYDecimals(long decimals);
    // 74
    void SetAxisMode(short axis, short mode);
    // 80
    BOOL Normalize(const QString& first, const QString& second);
    // 28, 36, 31: a shaded region of a data set.
    BOOL AddRegion(const QString& name, short region, double start, double end, short zeroBaseline,
                   long colour, short hatch);
    BOOL UpdateRegion(const QString& name, short region, double start, double end, short zeroBaseline,
                      long colour, short hatch);
    BOOL RemoveRegion(const QString& name, short region, double start, double end);
    // 33: starts a selection on a data set (SpectrumGraph::SelectionMode); 34 ends it.
    BOOL BeginSelection(const QString& name, long kind);
    BOOL ClearGraph();
    // 35: the selected X range.
    BOOL SetSelection(double from, double to);
    // 49, 42, 50, 51: labels of points.
    BOOL AddPointLabel(const QString& name, long label, double x, double y, const QString& text, short mark);
    BOOL RemoveLabel(const QString& name, long label);
    BOOL HighlightLabel(const QString& name, long label, double x, double y, short mark);
    BOOL UnhighlightLabel(const QString& name, long label);
    // 82
    BOOL Invoke82(long value);
    // The graph's IOcxData: SetDataSetNameFormat.
    BOOL SetDataSetNameFormat(short format);

protected:
    void OnControlChanged() override;

private:
    ComPtr<SpectrumGraph::ISpectrumGraph> m_graph;
};

// A CSpectrum put over a graph object that the module did not create (AttachControl).
class ORVEXA_EXPORT CSpectrumOcxWrapper : public CSpectrum {
    Q_OBJECT
public:
    using CSpectrum::CSpectrum;
};

} // namespace Spectrum

// What the spectrum document does with its controls' events: range and point selections, areas,
// peak and point marks (the graphs know a label by a number, the controls by a key of their own),
// graph attributes, normalising, printing and properties of a control. A part the document CSpectrumDoc holds
// (SpectrumDoc.h), which it reaches through the document it is given.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Spectrum {

class CSpectrumDoc;

class ORVEXA_EXPORT CControlEvents {
public:
    explicit CControlEvents(CSpectrumDoc& document) : m_doc(document) {}
    ~CControlEvents() = default;
    CControlEvents(const CControlEvents&) = delete;
    CControlEvents& operator=(const CControlEvents&) = delete;

    BOOL OnGraphRangeSelected(double from, double to);
    BOOL OnSingleGraphAttributesChanged();
    BOOL OnOverlayGraphAttributesChanged();
    BOOL OnSingleGraphBackColorChanged();
    BOOL OnEnableRangeSelection(BOOL enable, const QString& name);
    BOOL OnEnablePointSelection(BOOL enable, const QString& name);
    BOOL OnSetSelectionPos(double position);
    BOOL OnRangeSelected(const QString& name, double start, double end);
    BOOL OnAddArea(const QString& name, short region, double start, double end, long colour, short hatch,
                   BOOL selected);
    BOOL OnUpdateArea(const QString& name, short region, double start, double end, long colour, short hatch,
                      BOOL selected);
    BOOL OnRemoveArea(const QString& name, short region, double start, double end);
    // Peaks: texts shown at the points, keys naming the labels.
    BOOL OnMarkPeaks(const QString& name, const QVector<double>& x, const QVector<double>& y, long count,
                     const QStringList& texts, short style, const QStringList& keys);
    BOOL OnUnmarkPeaks(const QString& name, long count, const QStringList& keys);
    BOOL OnMarkPoint(const QString& name, const QString& label, double x, double y, const QString& text,
                     short style);
    BOOL OnUnmarkPoint(const QString& name, const QString& label, double x, double y);
    BOOL OnHighlightPoint(const QString& name, const QString& label, double x, double y, const QString& text,
                          short style);
    BOOL OnUnhighlightPoint(const QString& name, const QString& label, double x, double y);
    BOOL OnNormalize(const QString& first, const QString& second);
    BOOL OnControlPrint();
    BOOL OnControlProperties(IUnknown* control, const QString& title);

private:
    long graphLabel(const QString& name, const QString& key);
    QHash<QString, long> m_graphLabels;
    long m_nNextGraphLabel = 1;

private:
    CSpectrumDoc& m_doc;
};

} // namespace Spectrum

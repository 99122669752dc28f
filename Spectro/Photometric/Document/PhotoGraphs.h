// CPhotoGraphs: what the photometric document draws on its two graphs: the sample table on the
// sample graph (and, with a standard curve, on the calibration curve), the graphs' captions and
// axes, the sample lines' colours, and the graphs' settings and line attributes kept in the
// registry after the user changed a graph. One per document; it keeps the line names, defaults and
// the sample graph's y-axis type, and reaches the controls and the lines through the document.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/Photometric/Document/DocumentRecords.h"

#include <QString>

#include <optional>
#include <vector>

struct VARIANT;

namespace Photometric {

class CPhotoDoc;

class CPhotoGraphs {
public:
    explicit CPhotoGraphs(CPhotoDoc& document);

    // The sample table's read, included samples on the sample graph: with a curve column their
    // concentrations (y-axis type 0) or readings (type 1) as one line, without one a line of
    // readings per wavelength column in the colour cycle's colours.
    void PlotSampleGraph();
    // With a standard curve and the samples on the curve: points of the named reference line of
    // the calibration curve (the line made first like the sample graph's line).
    void ShowSamplesOnCurve(const QString& name, const VARIANT& x, const VARIANT& y);
    // After the user changed a graph (the calibration curve, else the sample graph): the line
    // attributes of the other graph follow, the settings and the line defaults are kept.
    void OnSettingsChanged(BOOL calibrationCurve);
    // The graph's settings under "Standard Curve Settings" or "Sample Graph Settings".
    void SaveSettings(BOOL calibrationCurve);
    // The panes a calibration type needs (types 0 to 3; the layout arranged last is kept).
    void ArrangeForCalibrationType(int type);
    // The calibration type the panes were arranged for last (-1 before the first).
    int GetLayoutType() const { return m_nLayoutType; }
    // While held (a long import), the sample graph is not drawn again for each reading: a drawing
    // that falls due waits for FlushSampleGraph or for the end of the hold, and is done once.
    void HoldSampleGraph(bool hold);
    // The drawing that fell due while held; false when none was due.
    bool FlushSampleGraph();
    // After the method changed: the instrument takes the method's settings, the captions and
    // table modes follow the instrument, a samples file that now calibrates becomes untitled,
    // and the panes, the curve's type and both graphs follow the calibration type.
    void RefreshAfterMethodChange();

    // ---- Captions and axes ----
    void ResetSampleGraph();
    void SetCurveAxisLabels();
    void SetSampleGraphAxisLabels();
    // The captions those set: the curve's x axis ("Conc. (unit)"); the sample graph's y axis by
    // its y-axis type (none for an unknown type, which draws nothing).
    QString CurveXCaption() const;
    std::optional<QString> SampleGraphYCaption();
    // The instrument's photometric mode name, else "Abs."; "Ratio" for a ratio calibration.
    QString GetModeLabel();
    int GetSampleGraphYAxisType() const;
    // Another type is kept in the module's settings and the sample graph's y axis follows.
    void SetSampleGraphYAxisType(int type);
    // A file's y-axis type: the sample graph follows, the module's settings stay.
    void LoadSampleGraphYAxisType(int type) { m_nSampleGraphYAxisType = type; }
    const CurveViewLineAttributes& GetSampleLineDefaults() const { return m_sampleLineDefaults; }

    // ---- The lines the graphs keep ----
    // The attributes new sample and SEP lines start with (the lines' own are the document's).
    CurveViewLineAttributes& SampleLineDefaults() { return m_sampleLineDefaults; }
    CurveViewLineAttributes& SepLineDefaults() { return m_sepLineDefaults; }
    // The names of the sample and SEP lines on the calibration curve.
    const QString& GetSampleLineName() const { return m_strSampleLineName; }
    const QString& GetSepLineName() const { return m_strSepLineName; }
    void SetLineNames(const QString& sample, const QString& sep);

    // The sample lines' colours (0x00BBGGRR) in turn, from the first again after the last.
    DWORD NextLineColor();
    void ResetLineColors() { m_nNextColor = 0; }
    void SetLineColors(std::vector<DWORD> colours);
    // The lines' attributes by line name on the calibration curve and on the sample graph, as the
    // file keeps them.
    CLineAttributeMap& CurveLineAttributes() { return m_curveLineAttributes; }
    CLineAttributeMap& SampleLineAttributes() { return m_sampleLineAttributes; }
    // The samples drawn on the calibration curve hide the standards' own points.
    void SetSamplesOnCurve(BOOL on);
    BOOL IsSamplesOnCurve() const { return m_bSamplesOnCurve; }

private:
    BOOL IsRatioCalibration() const;
    // The line defaults under "Sample Data Settings" or "SEP Data Settings".
    void saveLineDefaults(BOOL samples);

    CPhotoDoc& m_doc;
    int m_nLayoutType = -1; // the calibration type the panes were arranged for
    std::vector<DWORD> m_lineColors;
    size_t m_nNextColor = 0;
    bool m_bHeld = false, m_bPlotDue = false;
    int m_nSampleGraphYAxisType = 0; // CPhotoDoc::YConcentration
    QString m_strSampleLineName, m_strSepLineName;
    CurveViewLineAttributes m_sampleLineDefaults, m_sepLineDefaults;
    BOOL m_bSamplesOnCurve = FALSE;
    CLineAttributeMap m_curveLineAttributes, m_sampleLineAttributes;
};

} // namespace Photometric

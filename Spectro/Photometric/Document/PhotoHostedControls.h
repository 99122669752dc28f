// CPhotoHostedControls: the controls the photometric document hosts, made in its views: the
// standard, sample and SEP tables, the calibration curve, the sample graph and the hidden method
// text. Each is made in the view's whole client area, kept here (the document reaches it through
// its accessors and saves it), linked to the method and manipulation sheets, and set up alike: rights, help
// folder, context menu, undo and the font page hidden. The graphs then get their titles, axes, registry
// settings and line defaults.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"

#include <QPointer>
#include <QString>

struct IUnknown;
class QWidget;

namespace Spectrum {
class CMethod;
}

namespace Photometric {

class CCurveView;
class CPhotoDoc;
class CSepGrid;
class CStandardGrid;
class CUnknownGrid;

class CPhotoHostedControls {
public:
    explicit CPhotoHostedControls(CPhotoDoc& document) : m_doc(document) {}

    // Each makes its control in the view's client area and keeps it; null when it
    // cannot be made.
    CStandardGrid* CreateStandardTable(QWidget* view);
    Spectrum::CMethod* CreateMethodControl(QWidget* view);
    // The standard-table view's two controls: the standard table, then the hidden method text;
    // null (nothing kept) when either cannot be made.
    CStandardGrid* CreateStandardTableControls(QWidget* view);
    CCurveView* CreateCurve(QWidget* view);
    CUnknownGrid* CreateSampleTable(QWidget* view);
    CSepGrid* CreateSepGrid(QWidget* view);
    CCurveView* CreateSampleGraph(QWidget* view);
    // "Standard Table", ..., "Method" for the document's controls (by pointer); else empty.
    QString GetControlName(const QWidget* control) const;
    // The control's ISecurity gets the logged-in user's rights (with a security store only).
    BOOL ApplyRights(IUnknown* control);
    // Revokes the context menu from the control, destroys its window and deletes the wrapper.
    void DestroyControl(QWidget* wrapper);

    // The controls made (null before, or after their window went).
    CStandardGrid* StandardGrid() const { return m_pStandardGrid; }
    CUnknownGrid* SampleGrid() const { return m_pSampleGrid; }
    CSepGrid* SepGrid() const { return m_pSepGrid; }
    CCurveView* Curve() const { return m_pCurve; }
    CCurveView* SampleGraph() const { return m_pSampleGraph; }
    Spectrum::CMethod* MethodControl() const { return m_pMethodControl; }

private:
    // The common set-up of a table, curve or graph: rights, help folder, context menu, undo and
    // the font page hidden.
    void SetUpControl(IUnknown* control);
    // One hosted control's creation: its window's name and id, where it is kept, what
    // links it before the set-up every control gets and what configures it after (either may be
    // null).
    template <class Wrapper> struct HostedControl {
        UINT name;
        UINT id;
        QPointer<Wrapper> CPhotoHostedControls::*kept;
        void (CPhotoHostedControls::*link)();
        void (CPhotoHostedControls::*configure)();
    };
    template <class Wrapper>
    Wrapper* CreateHostedControl(QWidget* view, const HostedControl<Wrapper>& control);
    // The method sheet (when there is one) gets the tables as they are now.
    void LinkTablesToMethodSheet();
    // The standard table makes the method sheet when there is none yet.
    void LinkStandardTable();
    // The sample table makes the manipulation sheet.
    void LinkSampleTable();
    // Title, axes, registry settings and line defaults.
    void ConfigureCurve();
    void ConfigureSampleGraph();

    CPhotoDoc& m_doc;
    QPointer<CStandardGrid> m_pStandardGrid;
    QPointer<CCurveView> m_pCurve;
    QPointer<CUnknownGrid> m_pSampleGrid;
    QPointer<CCurveView> m_pSampleGraph;
    QPointer<CSepGrid> m_pSepGrid;
    QPointer<Spectrum::CMethod> m_pMethodControl;
};

} // namespace Photometric

// Fakes of the spectrum analysis panes that keep state per data set: the peak finder, the point
// finder and the peak area control. Each answers IOcxData; its object for a data set answers
// IPersistStorage (one stream, "PaneState", holding the data set's name and the pane's settings
// text for it) and IsDirty. A test reaches what the fake holds through IFakeAnalysisPane and can
// make it refuse to hand out objects or fail their Save or Load.
//
// The fakes are served by libOrvexaAnalysisPaneServer.so; registerAnalysisPaneFakes() writes the
// three class ids into the test's temporary registry, so that hosts create them by class id as
// they create the real controls.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Platform/Com/Unknown.h"
#include "Platform/Storage/Storage.h"

#include <QString>
#include <QStringList>

namespace Testing {

inline constexpr CLSID CLSID_PeakFinderPane = makeGuid("{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_PointFinderPane = makeGuid("{2303D603-1C5B-11D0-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_PeakAreaPane = makeGuid("{60F779CB-D341-11CF-91E2-0800096BCA1F}");

// The stream in which a data set's object keeps its state.
inline constexpr char kPaneStateStream[] = "PaneState";

struct IFakeAnalysisPane : IUnknown {
    static constexpr IID iid = makeGuid("{6A1F3C20-5B7E-4D0A-9C2E-3F14A2B7C901}");
    // The names held, in the order they were added, and the selected one.
    virtual QStringList DataSetNames() = 0;
    virtual QString SelectedDataSet() = 0;
    // The pane's settings text for a data set (empty: the default).
    virtual QString State(const QString& name) = 0;
    virtual BOOL SetState(const QString& name, const QString& state) = 0;
    // The point count and mode given with AddData (-1 when the name is not held).
    virtual LONG PointCount(const QString& name) = 0;
    virtual LONG Mode(const QString& name) = 0;
    // FALSE: GetDataSetIUnk hands out nothing. failSave/failLoad: the objects' Save or Load
    // answers STG_E_WRITEFAULT or STG_E_READFAULT.
    virtual void SetBehaviour(BOOL handOutObjects, BOOL failSave, BOOL failLoad) = 0;
};

// Writes the three classes into CLASSES_ROOT, served by the library beside this one.
ORVEXA_EXPORT HRESULT registerAnalysisPaneFakes();
ORVEXA_EXPORT HRESULT unregisterAnalysisPaneFakes();
ORVEXA_EXPORT QString analysisPaneServerLibrary();

// A fake pane made in the process without the registry (for tools that have none).
ORVEXA_EXPORT ComPtr<IOcxData> createAnalysisPaneFake(REFCLSID clsid);

// The body of the server's DllGetClassObject.
ORVEXA_EXPORT HRESULT analysisPaneGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);

} // namespace Testing

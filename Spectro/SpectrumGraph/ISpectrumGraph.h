// The spectrum graph control's face to its hosts: named X-Y data sets drawn against two axes, with
// zoom, cursors, marks, live data and a look that can be saved and copied. Each member carries
// the dispatch id under which Invoke answers it too (in the comment before it). Members answer
// BOOL (nonzero on success) unless they say otherwise; names are UTF-8 canonical data-set names.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Com/PropertyPage.h"
#include "Platform/Com/Unknown.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Platform::Registry {
class Key;
}

namespace SpectrumGraph {

inline constexpr CLSID CLSID_SpectrumGraph = makeGuid("{1851B2E3-83F4-11CF-BD45-0800096B1920}");
// The control's OLEMISC bits (0x20191): a control a container may insert and reports may hold.
inline constexpr DWORD kSpectrumGraphMiscStatus = 131473;
// The class of a data set's object (its storage starts with it).
inline constexpr CLSID CLSID_GraphDataSet = makeGuid("{1851B2E4-83F4-11CF-BD45-0800096B1920}");
// The class of the settings objects of 76/77 and 95/96.
inline constexpr CLSID CLSID_GraphSettings = makeGuid("{1851B2E5-83F4-11CF-BD45-0800096B1920}");

// The dispatch ids.
enum : DISPID {
    DISPID_NAMEFORMATENABLED = 10,
    DISPID_TIMECOURSERESET = 11,
    DISPID_REMOVEDATA = 13,
    DISPID_SETTITLE = 14,
    DISPID_SETXLABEL = 15,
    DISPID_SETYLABEL = 16,
    DISPID_REMOVEALLDATA = 17,
    DISPID_SETXRANGE = 19,
    DISPID_SETYRANGE = 20,
    DISPID_SETGRAPHTYPE = 22,
    DISPID_GETDATAATTRIBUTES = 27,
    DISPID_ADDAREA = 28,
    DISPID_RESETGRAPH = 29,
    DISPID_REMOVEAREA = 31,
    DISPID_HIGHLIGHTDATA = 33,
    DISPID_CLEARHIGHLIGHT = 34,
    DISPID_SETREGION = 35,
    DISPID_UPDATEAREA = 36,
    DISPID_SETDISPLAYMODE = 37,
    DISPID_SETDATAATTRIBUTES = 38,
    DISPID_ADDDATA = 40,
    DISPID_GETDATAARRAYS = 41,
    DISPID_REMOVEPOINTLABEL = 42,
    DISPID_MARKLOADED = 43,
    DISPID_BACKGROUNDCOLOR = 45,
    DISPID_ADDPOINT = 46,
    DISPID_BEGINLIVEDATA = 47,
    DISPID_ENDLIVEDATA = 48,
    DISPID_ADDPOINTLABEL = 49,
    DISPID_HIGHLIGHTPOINT = 50,
    DISPID_UNHIGHLIGHTPOINT = 51,
    DISPID_SHOWDATASET = 53,
    DISPID_ISDATASETSHOWN = 54,
    DISPID_RENAMEDATA = 55,
    DISPID_SAVESETTINGS = 56,
    DISPID_LOADSETTINGS = 57,
    DISPID_GETDATASETNAMES = 58,
    DISPID_SETRANGEMARKER = 59,
    DISPID_REMOVERANGEMARKER = 61,
    DISPID_ADDPROPERTYPAGE = 62,
    DISPID_REMOVEPROPERTYPAGE = 63,
    DISPID_GETXRANGE = 64,
    DISPID_GETYRANGE = 65,
    DISPID_AUTOSCALE = 67,
    DISPID_SETXDECIMALS = 68,
    DISPID_SETYDECIMALS = 69,
    DISPID_SETDATAGROUP = 70,
    DISPID_SHOWINFORMATION = 72,
    DISPID_SETAXISMODE = 74,
    DISPID_GETDATAXEXTENT = 75,
    DISPID_GETSETTINGSOBJECT = 76,
    DISPID_APPLYSETTINGSOBJECT = 77,
    DISPID_CUSTOMIZE = 78,
    DISPID_COMPAREDATASETS = 80,
    DISPID_SETSTYLEVALUE = 82,
    DISPID_GETDATAXRANGE = 83,
    DISPID_GETDATAYRANGE = 84,
    DISPID_SETDATAXRANGE = 85,
    DISPID_SETDATAYRANGE = 86,
    DISPID_APPLYDATASETTINGSOBJECT = 95,
    DISPID_GETDATASETTINGSOBJECT = 96,
    DISPID_SHOWLEGENDBOX = 97,
    DISPID_SHOWGRID = 98,
};

// Selection modes of HighlightData.
enum SelectionMode : LONG { SelectPoint = 5, SelectRange = 6 };
// Display modes.
enum DisplayMode : SHORT { Overlaid = 1, Stacked = 2, StackedOwnRanges = 3 };
// Graph types.
enum GraphType : SHORT { EnzymeGraph = 1, TimeCourseGraph = 2 };

// A data set's look: AddData's fifth argument (kind), colours as 0x00BBGGRR.
struct DataAttributes {
    LONG kind = 0;
    LONG colour = 0;
    LONG style = 0; // 0 solid line, 1 dash, 2 dot, 3 dash-dot, 4 points only
    LONG width = 1;
    LONG marker = 0; // nonzero: a marker at each point
    LONG colour2 = 0;
    friend bool operator==(const DataAttributes&, const DataAttributes&) = default;
};

struct ISpectrumGraph : IUnknown {
    static constexpr IID iid = makeGuid("{1851B2E2-83F4-11CF-BD45-0800096B1920}");

    // 10: TRUE before the name format of IOcxData::SetDataSetNameFormat applies; kept and saved.
    virtual void SetNameFormatEnabled(BOOL on) = 0;
    virtual BOOL GetNameFormatEnabled() = 0;
    // 11: put TRUE on a time-course reset; kept and saved.
    virtual void SetTimeCourseReset(BOOL on) = 0;
    virtual BOOL GetTimeCourseReset() = 0;

    // 13 RemoveData (also called Invoke13). The caller's arrays are never read afterwards.
    virtual BOOL RemoveData(const char* name) = 0;
    // 17 RemoveAllData.
    virtual void RemoveAllData() = 0;
    // 14 SetTitle, 15 SetXLabel.
    virtual BOOL SetTitle(const char* text) = 0;
    virtual BOOL SetXLabel(const char* text) = 0;
    // 16 SetYLabel (also called SetAxisTitle): axis 0 the left axis, 1 the right.
    virtual BOOL SetYLabel(SHORT axis, const char* text) = 0;
    // 19 SetXRange, 20 SetYRange: min < max, else FALSE. 64 GetXRange, 65 GetYRange.
    virtual BOOL SetXRange(double min, double max) = 0;
    virtual BOOL SetYRange(double min, double max) = 0;
    virtual BOOL GetXRange(double* min, double* max) = 0;
    virtual BOOL GetYRange(double* min, double* max) = 0;
    // 22 SetGraphType (GraphType), 29 ResetGraph: the look back to its defaults, data kept.
    virtual BOOL SetGraphType(SHORT type) = 0;
    virtual BOOL ResetGraph() = 0;

    // 27 GetDataAttributes: any pointer may be null.
    virtual BOOL GetDataAttributes(const char* name, LONG* kind, LONG* colour, LONG* style, LONG* width,
                                   LONG* marker, LONG* colour2) = 0;
    // 38 SetDataAttributes: the last five.
    virtual BOOL SetDataAttributes(const char* name, LONG colour, LONG style, LONG width, LONG marker,
                                   LONG colour2) = 0;
    // 40 AddData: keeps the arrays by reference until RemoveData. colour, style and marker all 0
    // mean the next colour of the palette. A name marked by 43 replaces that set's own arrays by
    // the caller's and keeps its attributes; another name already held is refused.
    virtual BOOL AddData(const char* name, const double* x, const double* y, LONG count, LONG kind,
                         LONG colour, LONG style, LONG marker) = 0;
    // 41 GetDataArrays: new copies that the caller owns.
    virtual BOOL GetDataArrays(const char* name, std::vector<double>* x, std::vector<double>* y,
                               LONG* count) = 0;
    // 43: after a load, the next AddData of this name takes over the loaded set.
    virtual BOOL MarkLoadedData(const char* name) = 0;
    // 55: renames a data set; FALSE when the new name is taken.
    virtual BOOL RenameData(const char* oldName, const char* newName) = 0;
    // 75: the smallest and largest X of a data set's points.
    virtual BOOL GetDataXExtent(const char* name, double* min, double* max) = 0;

    // 45: the background colour (0x00BBGGRR) → long.
    virtual LONG GetBackgroundColour() = 0;

    // 46 AddPoint, 47 BeginLiveData (name, points expected, mode, colour, style), 48 EndLiveData:
    // the same as IScanGraphData, callable from any thread.
    virtual BOOL AddPoint(const char* name, double x, double y) = 0;
    virtual BOOL BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style) = 0;
    virtual BOOL EndLiveData(const char* name) = 0;

    // 28 AddArea, 36 UpdateArea: a filled region of a data set between start and end (to zero
    // when zeroBaseline, else to the chord), in colour, hatched by its code (TevUI::HatchBrushStyle).
    virtual BOOL AddArea(const char* name, SHORT areaId, double start, double end, SHORT zeroBaseline,
                         LONG colour, SHORT hatch) = 0;
    virtual BOOL UpdateArea(const char* name, SHORT areaId, double start, double end, SHORT zeroBaseline,
                            LONG colour, SHORT hatch) = 0;
    // 31: removes an area.
    virtual BOOL RemoveArea(const char* name, SHORT areaId, double start, double end) = 0;
    // 35 SetRegion (also called SetSelection): the selected X range shown shaded.
    virtual BOOL SetRegion(double from, double to) = 0;
    // 33 HighlightData (also called EnableSelection): selects a data set and the selection mode
    // (SelectPoint: a click picks the nearest point; SelectRange: a drag picks a range).
    virtual BOOL HighlightData(const char* name, LONG mode) = 0;
    // 34 ClearHighlight (also called CancelSelection).
    virtual BOOL ClearHighlight() = 0;

    // 37 SetDisplayMode (DisplayMode), 53 ShowDataSet, 54 IsDataSetShown.
    virtual BOOL SetDisplayMode(SHORT mode) = 0;
    virtual BOOL ShowDataSet(const char* name, BOOL show) = 0;
    virtual BOOL IsDataSetShown(const char* name) = 0;

    // 49 AddPointLabel, 42 RemovePointLabel; 50 HighlightPoint, 51 UnhighlightPoint.
    virtual BOOL AddPointLabel(const char* name, LONG label, double x, double y, const char* text,
                               SHORT mark) = 0;
    virtual BOOL RemovePointLabel(const char* name, LONG label) = 0;
    virtual BOOL HighlightPoint(const char* name, LONG label, double x, double y, SHORT mark) = 0;
    virtual BOOL UnhighlightPoint(const char* name, LONG label) = 0;

    // 58 GetDataSetNames.
    virtual BOOL GetDataSetNames(QStringList* names) = 0;
    // 56 SaveSettings, 57 LoadSettings: the look under an open registry key.
    virtual BOOL SaveSettings(const Platform::Registry::Key& key) = 0;
    virtual BOOL LoadSettings(const Platform::Registry::Key& key) = 0;

    // 59 SetRangeMarker (name, kind, first, last, filled, colour, width), 61 RemoveRangeMarker.
    virtual BOOL SetRangeMarker(const char* name, LONG kind, double first, double last, BOOL filled,
                                LONG colour, LONG width) = 0;
    virtual BOOL RemoveRangeMarker(const char* name) = 0;

    // 62 AddPropertyPage: a page lent to the graph's property sheet at index; 63 removes it.
    virtual BOOL AddPropertyPage(IPropertyPage* page, LONG index) = 0;
    virtual BOOL RemovePropertyPage(LONG index) = 0;
    // 78: opens the graph's property sheet (its own page and the lent pages).
    virtual void Customize() = 0;

    // 67 AutoScale (also called EnableOption): fits the axes to the shown data; TRUE repaints.
    virtual BOOL AutoScale(BOOL repaint) = 0;
    // 68 SetXDecimals, 69 SetYDecimals: decimals of the axis numbers; -1 chooses them.
    virtual void SetXDecimals(LONG decimals) = 0;
    virtual void SetYDecimals(LONG decimals) = 0;
    // 70 SetDataGroup: data sets drawn together with name (shown and hidden with it).
    virtual void SetDataGroup(const char* name, const QStringList& members) = 0;

    // 72, 97, 98: information box, legend box and grid flags; 82 a style value. Kept and saved.
    virtual void SetShowInformation(BOOL on) = 0;
    virtual void SetShowLegendBox(BOOL on) = 0;
    virtual void SetShowGrid(BOOL on) = 0;
    virtual void SetStyleValue(LONG value) = 0;

    // 74 SetAxisMode: the measuring mode of the left (1) or right (2) Y axis; 80 CompareDataSets:
    // the two sets drawn at one height, the first against the left axis, the second the right.
    virtual void SetAxisMode(SHORT axis, SHORT mode) = 0;
    virtual BOOL CompareDataSets(const char* first, const char* second) = 0;

    // 76 GetSettingsObject, 77 ApplySettingsObject: the graph's look as an object.
    virtual BOOL GetSettingsObject(IUnknown** out) = 0;
    virtual BOOL ApplySettingsObject(IUnknown* settings) = 0;
    // 96 GetDataSettingsObject, 95 ApplyDataSettingsObject: one data set's look.
    virtual BOOL GetDataSettingsObject(const char* name, IUnknown** out) = 0;
    virtual BOOL ApplyDataSettingsObject(const char* name, IUnknown* settings) = 0;

    // 83 GetDataXRange, 84 GetDataYRange, 85 SetDataXRange, 86 SetDataYRange: a data set's own
    // ranges (display mode 3); unset, they are its data's extent.
    virtual BOOL GetDataXRange(const char* name, double* min, double* max) = 0;
    virtual BOOL GetDataYRange(const char* name, double* min, double* max) = 0;
    virtual BOOL SetDataXRange(const char* name, double min, double max) = 0;
    virtual BOOL SetDataYRange(const char* name, double min, double max) = 0;

    // The title shown (as SetTitle or the graph's own sheet left it).
    virtual BOOL GetTitle(QString* text) = 0;
};

// Live acquisition into the graph, callable from any thread: points are appended under a lock
// and the graph repaints on its own thread, a few dozen times a second at most.
struct IScanGraphData : IUnknown {
    static constexpr IID iid = makeGuid("{FAA6F8E0-7017-11D2-8669-080009EC5D50}");
    // Starts (or restarts, emptied) a data set of the graph's own: name, points expected,
    // measuring mode, colour, line style.
    virtual HRESULT BeginLiveData(const char* name, LONG points, LONG mode, LONG colour, SHORT style) = 0;
    virtual HRESULT EndLiveData(const char* name) = 0;
    virtual HRESULT AddPoint(const char* name, double x, double y) = 0;
};

// The settings objects of 76/77 and 95/96: a look, as bytes of the graph's own settings form.
struct IGraphSettings : IUnknown {
    static constexpr IID iid = makeGuid("{1851B2E6-83F4-11CF-BD45-0800096B1920}");
    virtual QByteArray Bytes() = 0;
};

} // namespace SpectrumGraph

// The modules' wrappers of the analysis, manipulation and presentation controls: each
// names its control's class id and turns member calls into dispatch calls by the control's ids
// (the tables below). The attachable forms are put over a control that a report holds.
#pragma once

#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/DataNavWrapper.h"
#include "Spectro/ModuleFramework/ReportItemWrappers.h"

namespace Spectrum {

inline constexpr CLSID CLSID_AreaMeterControl = makeGuid("{60F779CB-D341-11CF-91E2-0800096BCA1F}");
inline constexpr CLSID CLSID_DataListControl = makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}");
inline constexpr CLSID CLSID_PeakFinderControl = makeGuid("{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}");
inline constexpr CLSID CLSID_PointFinderControl = makeGuid("{2303D603-1C5B-11D0-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_ManipulatorControl = makeGuid("{34976AC3-F524-11CF-9649-0800096BAA1D}");
inline constexpr CLSID CLSID_SplicerControl = makeGuid("{85CC8503-37F6-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_LinkListControl = makeGuid("{2524DB23-5D9F-11D0-BE5E-0800096BBA6E}");

// The peak area table.
class ORVEXA_EXPORT CAreameter : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_XDATATEXT = 3,
        DISPID_RESULTSDECPTS = 4,
        DISPID_RANGEDECPTS = 5,
        DISPID_LOADTEMPLATE = 10,
        DISPID_SAVETEMPLATE = 11,
        DISPID_GETDATASETIUNK = 12,
        DISPID_SETRANGE = 15,
        DISPID_SAVEASASCII = 18,
        DISPID_SETHATCHBKCOLOR = 23,
    };
    explicit CAreameter(QWidget* parent = nullptr) : CControlWrapper(CLSID_AreaMeterControl, parent) {}
    // The X column's heading, the X units with it.
    void SetXDataText(const QString& text);
    void SetResultsDecPts(short places);
    void SetRangeDecPts(short places);
    BOOL LoadTemplate(const QString& file);
    BOOL SaveTemplate(const QString& file);
    BOOL GetDataSetIUnk(const QString& name, IUnknown** out);
    void SetRange(double start, double end);
    BOOL SaveAsAscii(const QString& name, const QString& path, const QString& delimiter,
                     const QString& qualifier);
    void SetHatchBkColor(long colour);
};

// The data list table.
class ORVEXA_EXPORT CDataList : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_MAINCOLUMNTEXT = 1,
        DISPID_NUMDATASETS = 2,
        DISPID_XDECIMALPOINTS = 12,
        DISPID_YDECIMALPOINTS = 13,
        DISPID_AUTOFIT = 14,
        DISPID_LIMITDISPLAY = 15,
        DISPID_GETDATASETIUNK = 25,
        DISPID_INITRANGE = 26,
        DISPID_SAVEASASCII = 27,
        DISPID_SETDATASETNAMEFORMAT = 32,
        DISPID_LOADCOLUMNORDER = 33,
        DISPID_SAVECOLUMNORDER = 34,
        DISPID_SPEEDPRINT = 35,
    };
    explicit CDataList(QWidget* parent = nullptr) : CControlWrapper(CLSID_DataListControl, parent) {}
    // The X column's heading, the X units with it.
    void SetMainColumnText(const QString& text);
    short GetNumDataSets();
    void SetXDecimalPoints(short places);
    void SetYDecimalPoints(short places);
    void SetLimitDisplay(long limit);
    // 0 the range as set, 1 the active data set's, 2 all shown data sets' together.
    void SetAutoFit(short mode);
    BOOL GetDataSetIUnk(const QString& name, IUnknown** out);
    void InitRange(double start, double end);
    BOOL SaveAsAscii(const QString& name, const QString& path, const QString& delimiter,
                     const QString& qualifier);
    BOOL SetDataSetNameFormat(short format);
    void SpeedPrint();
};

// The peak finder table.
class ORVEXA_EXPORT CPeakFinder : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_XCOLUMNTEXT = 2,
        DISPID_XDECIMALPOINTS = 13,
        DISPID_YDECIMALPOINTS = 14,
        DISPID_GETDATASETIUNK = 19,
        DISPID_SAVEASASCII = 21,
    };
    explicit CPeakFinder(QWidget* parent = nullptr) : CControlWrapper(CLSID_PeakFinderControl, parent) {}
    // The X column's heading, the X units with it.
    void SetXColumnText(const QString& text);
    void SetXDecimalPoints(short places);
    void SetYDecimalPoints(short places);
    BOOL GetDataSetIUnk(const QString& name, IUnknown** out);
    BOOL SaveAsAscii(const QString& name, const QString& path, const QString& delimiter,
                     const QString& qualifier);
};

// The point finder table.
class ORVEXA_EXPORT CPointFinder : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_DECIMALPOINTS = 2,
        DISPID_XCOLUMNTEXT = 3,
        DISPID_YDECIMALPOINTS = 7,
        DISPID_ADDPOINT = 10,
        DISPID_GETDATASETIUNK = 12,
        DISPID_LOADTEMPLATE = 13,
        DISPID_SAVETEMPLATE = 18,
        DISPID_SAVEASASCII = 20,
    };
    explicit CPointFinder(QWidget* parent = nullptr) : CControlWrapper(CLSID_PointFinderControl, parent) {}
    // The X column's heading, the X units with it.
    void SetXColumnText(const QString& text);
    void SetDecimalPoints(long places);
    void SetYDecimalPoints(long places);
    BOOL AddPoint(const QString& name, double x);
    BOOL GetDataSetIUnk(const QString& name, IUnknown** out);
    BOOL LoadTemplate(const QString& file);
    BOOL SaveTemplate(const QString& file);
    BOOL SaveAsAscii(const QString& name, const QString& path, const QString& delimiter,
                     const QString& qualifier);
};

// The manipulation panel.
class ORVEXA_EXPORT CManipulator : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID { DISPID_UNITS = 3, DISPID_SETDATASETNAMEFORMAT = 12 };
    explicit CManipulator(QWidget* parent = nullptr) : CControlWrapper(CLSID_ManipulatorControl, parent) {}
    void SetUnits(const QString& units);
    BOOL SetDataSetNameFormat(short format);
};

// The data-set trimming and joining control.
class ORVEXA_EXPORT CSplicer : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID { DISPID_ENABLESHIFTDATA = 13, DISPID_SETRANGE = 17, DISPID_SETDATASETNAMEFORMAT = 20 };
    explicit CSplicer(QWidget* parent = nullptr) : CControlWrapper(CLSID_SplicerControl, parent) {}
    BOOL SetRange(const QString& name, double start, double end);
    void SetEnableShiftData(BOOL on);
    BOOL SetDataSetNameFormat(short format);
};

// Attachable forms, put over controls that report objects hold (AttachControl, DetachControl).
class ORVEXA_EXPORT CDataListWrapper : public CDataList {
    Q_OBJECT
public:
    using CDataList::CDataList;
};

} // namespace Spectrum

// CCurveView: the dispatch wrapper of the calibration-curve control, which the photometric
// document hosts twice (the calibration curve and the sample graph). Members of the curve base
// class answer at 0x10000 plus their place, CurveType and DoesReferenceDataSetExist in the
// control's own map. Results as the table wrappers give them (TableGrids.h). The graph's settings
// under a registry key travel as a Platform::Registry::Key (LoadFromRegistry, SaveToRegistry of
// the control wrapper).
#pragma once

#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"

#include <QStringList>

namespace Photometric {

// The constructor hands this class id to the control wrapper, so it decides which control is
// hosted.
inline constexpr CLSID CLSID_CurveView = makeGuid("{B24B6A06-64B5-11D1-8D0A-080009EECCDA}");

// Typed front for one hosted control. The class adds no data members: settings, standards and
// reference data are asked for or sent on each call, so nothing here can go stale against the
// control. Getters that return plain values hide failures behind 0, while the SCODE functions
// report them.
class CCurveView : public Spectrum::CControlWrapper {
    Q_OBJECT
public:
    // An unscoped enum with DISPID as its underlying type lets the ids be passed to the call
    // helpers without a cast. The numbers are a contract with the control: changing one makes a
    // function reach another member or none.
    enum : DISPID {
        DISPID_CURVETYPE = 1,
        DISPID_DOESREFERENCEDATASETEXIST = 2,
        // The low word is the member's place in the base class: 0x10002 is place 2, and
        // DISPID_REPLOT, 0x10039, is place 0x39 or 57. The gaps are places that have no id in this
        // list.
        DISPID_CALIBRATIONTYPE = 0x10002,
        DISPID_EQUATION = 0x10006,
        DISPID_ESTIMATEDSOLUTION = 0x10008,
        DISPID_ORDER = 0x1000A,
        DISPID_SELECTSOLUTION = 0x1000B,
        DISPID_THROUGHZERO = 0x1000E,
        DISPID_K0 = 0x10011,
        DISPID_K1 = 0x10012,
        DISPID_K2 = 0x10013,
        DISPID_K3 = 0x10014,
        DISPID_SHOWSDOFREPLICATES = 0x10015,
        DISPID_SHOWBASICSD = 0x10016,
        DISPID_SHOWCHISQUARE = 0x10017,
        DISPID_SHOWCORRCOEF = 0x10018,
        DISPID_SHOWESTSD = 0x10019,
        DISPID_SHOWMVCORR = 0x1001A,
        // Lies in the middle of the display switches but outside the ranges given for
        // GetShowSwitch, and has only a setter of its own.
        DISPID_SHOWSSE = 0x1001B,
        DISPID_SHOW95LVL = 0x1001C,
        DISPID_SHOWSEP = 0x1001D,
        DISPID_SHOWGRAPH = 0x1001E,
        DISPID_SHOWEQUATION = 0x1001F,
        DISPID_ISWORKINGCURVEVALID = 0x10025,
        DISPID_DELETEALLREFERENCEDATA = 0x10026,
        DISPID_DELETEALLSTANDARDS = 0x10027,
        DISPID_XTOY = 0x1002B,
        DISPID_YTOX = 0x1002C,
        DISPID_GETXAXISLIMITS = 0x10032,
        DISPID_GRAPHPROPERTIES = 0x10033,
        DISPID_RADARGRAPH = 0x10034,
        DISPID_REPLOT = 0x10039,
        DISPID_SETGRAPHTITLE = 0x10041,
        DISPID_SETPLOTDATAATTRIBUTES = 0x10044,
        DISPID_SETXAXISLABEL = 0x10047,
        DISPID_SETXAXISLIMITS = 0x10048,
        DISPID_ADDSTANDARDS = 0x1004A,
        DISPID_ADDREFERENCEDATA = 0x1004B,
        // Out of numerical order: 0x10051 stands before 0x1004C. Look an id up by name and do not
        // work it out from its neighbours.
        DISPID_GETREFERENCEDATA = 0x10051,
        DISPID_GETSTANDARDS = 0x1004C,
        DISPID_SETXAXISNUMFMT = 0x10053,
        DISPID_GETPLOTDATAATTRIBUTES = 0x10058,
        DISPID_SETYAXISLABEL = 0x10060,
        DISPID_SETYAXISLIMITS = 0x10062,
        DISPID_CREATEREFERENCEDATASET = 0x10065,
        DISPID_FREEZEUPDATE = 0x1006A,
        DISPID_SHOWSTANDARDDATAPOINTS = 0x1006B,
        DISPID_GETREFERENCELINENAMES = 0x1006F,
        DISPID_CLEARCONTROL = 0x10070,
        DISPID_XDECIMALPOINTS = 0x10071,
        DISPID_YDECIMALPOINTS = 0x10072,
    };

    explicit CCurveView(QWidget* parent = nullptr);

    void SetCurveType(SHORT type);
    BOOL DoesReferenceDataSetExist(const QString& name);
    void SetCalibrationType(SHORT type);
    SHORT GetEquation();
    void SetEquation(SHORT form);
    void SetEstimatedSolution(double value);
    SHORT GetOrder();
    void SetOrder(SHORT order);
    void SetSelectSolution(SHORT selection);
    void SetThroughZero(BOOL on);
    void SetK0(double k);
    void SetK1(double k);
    // The only one of the four coefficients with a getter here. It returns 0.0 when the value
    // cannot be fetched or converted.
    double GetK2();
    void SetK2(double k);
    void SetK3(double k);
    void SetShowSDofReplicates(BOOL on);
    // The display switches with both halves (0x10016 to 0x1001A, 0x1001C to 0x1001F).
    BOOL GetShowSwitch(DISPID member);
    // Pass one of the DISPID_SHOW... property ids from the ranges above.
    // DISPID_SHOWSTANDARDDATAPOINTS does not belong here, because it is called as a method.
    void SetShowSwitch(DISPID member, BOOL on);
    void SetShowSSE(BOOL on);
    void SetXDecimalPoints(LONG places);
    void SetYDecimalPoints(LONG places);
    SCODE IsWorkingCurveValid();
    SCODE DeleteAllReferenceData();
    SCODE DeleteAllStandards();
    // y is written by the control through the pointer, so it must point to a live double; the
    // return value is the status and not the result. YtoX works the same way in the other
    // direction.
    SCODE XtoY(double x, double* y);
    SCODE YtoX(double y, double* x);
    SCODE GraphProperties(const QString& page);
    SCODE RadarGraph(LONG style);
    SCODE Replot();
    SCODE SetGraphTitle(const QString& title);
    // The last five arguments are all integers, so exchanged ones compile without complaint. The
    // matching getter takes LONG pointers even for the values sent here as SHORT.
    SCODE SetPlotDataAttributes(const QString& name, LONG colour, SHORT lineType, SHORT lineWidth,
                                SHORT annotationType, LONG annotationColour);
    SCODE SetXAxisLabel(const QString& label);
    SCODE SetXAxisLimits(double low, double high);
    SCODE GetXAxisLimits(double* low, double* high);
    SCODE AddStandards(const VARIANT& x, const VARIANT& y, const VARIANT& weights, const VARIANT& sd);
    SCODE AddReferenceData(const QString& name, const VARIANT& x, const VARIANT& y, const VARIANT& weights,
                           const VARIANT& sd);
    // Each pointer must refer to an initialised VARIANT, as the control receives its address and
    // may replace its content.
    SCODE GetStandards(VARIANT* x, VARIANT* y, VARIANT* weights, VARIANT* sd);
    // The points of the named reference line.
    SCODE GetReferenceData(const QString& name, VARIANT* x, VARIANT* y, VARIANT* weights, VARIANT* sd);
    SCODE SetXAxisNumFmt(const QString& format);
    SCODE GetPlotDataAttributes(const QString& name, LONG* colour, LONG* lineType, LONG* lineWidth,
                                LONG* annotationType, LONG* annotationColour);
    SCODE SetYAxisLabel(LONG axis, const QString& label);
    // The axis follows the limits here, whereas SetYAxisLabel takes it first.
    SCODE SetYAxisLimits(double low, double high, LONG axis);
    SCODE CreateReferenceDataSet(const QString& name, LONG style, LONG colour, SHORT lineType,
                                 SHORT annotationType);
    BOOL FreezeUpdate(BOOL freeze);
    void ShowStandardDataPoints(BOOL show);
    // The names of the reference lines; FALSE when the control gives none.
    SCODE GetReferenceLineNames(QStringList* names);
    void ClearControl();

private:
    // Shared by the functions that need a converted reply and not a status. flags tells a method
    // call from a property read, args holds pointers that must outlive the call, and 0 stands for
    // any failure.
    LONG number(DISPID id, WORD flags, std::initializer_list<const VARIANT*> args = {});
};

} // namespace Photometric

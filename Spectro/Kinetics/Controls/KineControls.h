// The controls the kinetics module hosts: the table of control kinds (the kind number names a
// control type everywhere, report links included), the wrappers of the kinetics tables, which
// call their controls by dispatch id, with their attaching forms for controls a report holds, and
// the small routines that live beside them.
#pragma once

#include "Spectro/Kinetics/Files/Data/TimeUnit.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"

#include <QString>
#include <QStringList>

namespace Kinetics {

class CTmcElementData;

// The hosted control kinds 0 to 12.
enum ControlKind : int {
    KindGraph = 0,
    KindDataList = 1,
    KindMethod = 2,
    KindAreaMeter = 3,
    KindPeakFinder = 4,
    KindPointFinder = 5,
    KindEventTable = 6,
    KindActivityTable = 7,
    KindMainTable = 8,
    KindEnzymeTable = 9,
    KindHistory = 10,
    KindLegend = 11,
    KindSummary = 12,
    KindCount = 13
};

// The class id of a kind; the all-zero id for a number outside 0..12.
CLSID ControlKindClassId(int kind);
// Whether the class id is that of the kind (a kind outside 0..12 stands for the all-zero id).
BOOL IsControlOfType(REFCLSID clsid, int kind);
// The framework's extension rule: the path unchanged when its extension is already `extension` (in
// any case), else its folder and base name with "." and the extension.
void ForceFileExtension(const QString& path, QString& result, const QString& extension);

inline constexpr CLSID CLSID_KineMainGridControl = makeGuid("{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_ActivityControl = makeGuid("{22AC5566-2EB6-11D1-9DCE-080009EC5D5D}");
inline constexpr CLSID CLSID_EventControl = makeGuid("{2670090A-1D2F-11D1-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_EnzymeFitControl = makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}");

// The main table: time-course data sets with their activity regions.
class ORVEXA_EXPORT CKineMainGrid : public Spectrum::CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_TIMEUNIT = 2,
        DISPID_DP_ACTIVITY = 3,
        DISPID_DP_WAVELENGTH = 4,
        DISPID_DP_TIME = 5,
        DISPID_DP_YDATA = 6,
        DISPID_DP_SD = 7,
        DISPID_DP_MABSMIN = 8,
        DISPID_DP_FACTORS = 9,
        DISPID_DATASETFORMAT = 10,
        DISPID_ACTIVEDATASET = 11,
        DISPID_ADDDATA = 12,
        DISPID_SETACTIVITYREGION = 22,
        DISPID_GETLISTOFALLFILES = 24,
    };
    explicit CKineMainGrid(QWidget* parent = nullptr) : CControlWrapper(CLSID_KineMainGridControl, parent) {}
    // 1 seconds, 2 minutes, 3 hours.
    void SetTimeUnit(short unit);
    // X, Y, activity, mAbs/Min, factors, wavelength and SD decimal places.
    void SetDecimals(short x, short y, short activity, short perMinute, short factors, short wavelength,
                     short sd);
    void SetDatasetFormat(short format);
    BOOL SetActivityRegion(const QString& name, double start, double end);
    // A row for the time course: its times in seconds, values, display flags, sample, wavelength,
    // activity region, factors and comment. The table keeps the arrays by reference.
    BOOL AddData(const QString& name, const CTmcElementData& set);
    // Every data set of the table, in its order; FALSE when the call or its answer fails.
    BOOL GetListofAllFiles(QStringList& names);
};

// The activity table: a time course's readings at fixed times.
class ORVEXA_EXPORT CActivity : public Spectrum::CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_DP_ABSORBANCE = 6,
        DISPID_DP_TIME = 7,
        DISPID_DP_ACTIVITY = 8,
        DISPID_DATASETFORMAT = 9,
        DISPID_COPYTOCLIPBOARD = 11,
        DISPID_SAVEASASCII = 15,
    };
    explicit CActivity(QWidget* parent = nullptr) : CControlWrapper(CLSID_ActivityControl, parent) {}
    void SetDecimals(short x, short y, short activity);
    void SetDatasetFormat(short format);
    BOOL CopyToClipboard();
    BOOL SaveAsASCII(const QString& path, const QString& delimiter);
};

// The event table: the events recorded during a run.
class ORVEXA_EXPORT CEventOcx : public Spectrum::CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_ACTIVEDATASET = 2,
        DISPID_DATASETFORMAT = 3,
        DISPID_COPYTOCLIPBOARD = 8,
        DISPID_SAVEASASCII = 9,
    };
    explicit CEventOcx(QWidget* parent = nullptr) : CControlWrapper(CLSID_EventControl, parent) {}
    void SetDatasetFormat(short format);
    BOOL CopyToClipboard();
    BOOL SaveAsASCII(const QString& name, const QString& path, const QString& delimiter);
};

// The enzyme table: Michaelis-Menten, inhibitor and Hill data sets with their fits.
class ORVEXA_EXPORT CEnzymeFit : public Spectrum::CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_DATASETFORMAT = 19,
        DISPID_CREATEDATA = 20,
        DISPID_ADDACTIVITYDATA = 21,
        DISPID_REMOVEDATA = 23,
        DISPID_RENAMEDATA = 24,
        DISPID_GETACTIVITYINFO = 28,
        DISPID_GETMMOUTPUT = 33,
        DISPID_SETCOMMONCONCENTRATION = 36,
        DISPID_GETCOMMONCONCENTRATION = 37,
        DISPID_SETACTIVETABLEINFO = 38,
        DISPID_GETACTIVETABLEINFO = 39,
        DISPID_GETACTIVITYDATACOUNT = 40,
    };
    explicit CEnzymeFit(QWidget* parent = nullptr) : CControlWrapper(CLSID_EnzymeFitControl, parent) {}
    void SetDatasetFormat(short format);
    // The eleven decimal places in the order of the settings page: X, Y, [S], Km, v, Vmax,
    // inhibitor, KI, slope and n, r2, K.
    void SetDecimalPlaces(const int (&places)[11]);
    // The results per plot (four each) of a new data set.
    BOOL CreateData(short type, const QString& name, long* valid, double* vmax, double* km, double* intercept,
                    double* slope, double* correlation);
    BOOL AddActivityData(short type, const QString& dataSet, const QString& row, double substrate,
                         double inhibitor, double velocity, double weight);
    BOOL SetCommonConcentration(const QString& name, double value);
    BOOL GetActiveTableInfo(short& table, short& transform, QString& name);
    BOOL SetActiveTableInfo(short table, short transform, const QString& name);
    BOOL RemoveData(short type, const QString& name);
    BOOL RenameData(short type, const QString& name, const QString& newName);
    // The number of activity rows of a data set; FALSE, count untouched, when the table has no such set.
    BOOL GetActivityDataCount(short type, const QString& name, short& count);
    // One activity row; FALSE, outputs untouched, for a row the table does not have.
    BOOL GetActivityInfo(short type, const QString& name, short index, QString& row, double& substrate,
                         double& inhibitor, double& velocity, long& weight);
    // The four plots' results of a data set (arrays of four).
    BOOL GetMmOutput(short type, const QString& name, long* valid, double* vmax, double* km,
                     double* intercept, double* slope, double* correlation);
    // FALSE, value untouched, when the inhibitor table has no common concentration for the set.
    BOOL GetCommonConcentration(const QString& name, double& value);
};

// Attaching forms, put over a control a report object holds (AttachControl, DetachControl).
class ORVEXA_EXPORT CDKineMainGrid : public CKineMainGrid {
    Q_OBJECT
public:
    using CKineMainGrid::CKineMainGrid;
};
class ORVEXA_EXPORT CDActivity : public CActivity {
    Q_OBJECT
public:
    using CActivity::CActivity;
};
class ORVEXA_EXPORT CDEventOcx : public CEventOcx {
    Q_OBJECT
public:
    using CEventOcx::CEventOcx;
};
class ORVEXA_EXPORT CDEnzymeFit : public CEnzymeFit {
    Q_OBJECT
public:
    using CEnzymeFit::CEnzymeFit;
};

} // namespace Kinetics

// CActivityTable: the activity table control. For each absorbance time course it holds (copies,
// by name) it shows the absorbance at evenly spaced times, its change since the first row and
// since the previous row, and that change times a factor (ActivityGrid.h). Automation members
// 1-23 in one dispatch table (ActivityDispatch.cpp), events 1-4 as signals, IOcxData for the
// kinetics module; properties persist through the property exchange and the registry, data sets
// in the sub-storage "Data" of the control's storage.
//
// Invalid property values raise 0x800A017C through Invoke with their text as the thread's error
// information, and leave the property as it was.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/OcxData.h"
#include "Spectro/KineticsComponents/Activity/ActivityGrid.h"
#include "Spectro/KineticsComponents/TableControl/TableControl.h"

#include <memory>

namespace Activity {

inline constexpr CLSID CLSID_ActivityTable = makeGuid("{22AC5566-2EB6-11D1-9DCE-080009EC5D5D}");
inline constexpr GUID LIBID_ACTIVITYLib = makeGuid("{22AC5563-2EB6-11D1-9DCE-080009EC5D5D}");
inline constexpr IID DIID_DActivity = makeGuid("{22AC5564-2EB6-11D1-9DCE-080009EC5D5D}");
inline constexpr IID DIID_DActivityEvents = makeGuid("{22AC5565-2EB6-11D1-9DCE-080009EC5D5D}");
inline constexpr CLSID CLSID_ActivityPpg = makeGuid("{22AC5567-2EB6-11D1-9DCE-080009EC5D5D}");
inline constexpr CLSID CLSID_ActivityColumnsPpg = makeGuid("{31FDB700-270F-11D2-BA38-080009A418EF}");
inline constexpr const char* kActivityProgId = "Tessarin.Activity.1";

// CTL_E_INVALIDPROPERTYVALUE.
inline constexpr HRESULT kInvalidPropertyValue = static_cast<HRESULT>(0x800A017C);
// The rights token of the clipboard.
inline constexpr UINT kClipboardUseRight = 4104;

// The defaults, also for stored values that are out of range.
inline constexpr double kDefaultStart = 0;
inline constexpr double kDefaultEnd = 60;
inline constexpr double kDefaultPitch = 1;
inline constexpr double kDefaultFactor = 1;

enum ActivityCommand : UINT {
    ID_ACT_SAVE_AS = 32768,
    ID_ACT_COPY = 32769,
    ID_ACT_PROPERTIES = 32770,
    ID_ACT_SELECT_ALL = 32771,
};
inline constexpr UINT kActivityContextMenu = 201;

enum ActivityDispid : DISPID {
    DISPID_ACT_COLUMNS = 1,
    DISPID_ACT_DISPLAYPITCH,
    DISPID_ACT_FACTOR,
    DISPID_ACT_STARTTIME,
    DISPID_ACT_ENDTIME,
    DISPID_ACT_DP_ABSORBANCE,
    DISPID_ACT_DP_TIME,
    DISPID_ACT_DP_ACTIVITY,
    DISPID_ACT_DATASETFORMAT,
    DISPID_ACT_ADDDATA,
    DISPID_ACT_COPYTOCLIPBOARD,
    DISPID_ACT_GETDATASETIUNKNOWN,
    DISPID_ACT_REMOVEALLDATA,
    DISPID_ACT_REMOVEDATA,
    DISPID_ACT_SAVEASASCII,
    DISPID_ACT_SELECTALL,
    DISPID_ACT_RENAMEDATA,
    DISPID_ACT_SETDATASET,
    DISPID_ACT_FREEZEUPDATE,
    DISPID_ACT_SETTIMEDATA,
    DISPID_ACT_SAVEASCSV,
    DISPID_ACT_SAVESETTINGS,
    DISPID_ACT_LOADSETTINGS, // 23
    DISPID_ACT_CAPTION = -518,
};

class ORVEXA_EXPORT CActivityTable : public KineticsControls::CKineticsGridTable<CActivityGridCallback>,
                                     public CActivityProps {
    Q_OBJECT
public:
    CActivityTable();
    ~CActivityTable() override;

    using DispatchTable = TevOcx::DispatchTable<CActivityTable>;
    static const DispatchTable& dispatchTable();
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;

    // ---- Automation ----
    LONG GetColumns() override { return m_columns; }
    void SetColumns(LONG mask);
    double GetDisplayPitch() override { return m_pitch; }
    void SetDisplayPitch(double pitch);
    double GetFactor() override { return m_factor; }
    void SetFactor(double factor);
    double GetStartTime() override { return m_start; }
    void SetStartTime(double start);
    double GetEndTime() override { return m_end; }
    void SetEndTime(double end);
    SHORT GetDecimalPointsAbsorbance() override { return m_dpAbsorbance; }
    void SetDecimalPointsAbsorbance(SHORT digits) { setDecimals(m_dpAbsorbance, digits); }
    SHORT GetDecimalPointsTime() override { return m_dpTime; }
    void SetDecimalPointsTime(SHORT digits) { setDecimals(m_dpTime, digits); }
    SHORT GetDecimalPointsActivity() override { return m_dpActivity; }
    void SetDecimalPointsActivity(SHORT digits) { setDecimals(m_dpActivity, digits); }
    SHORT GetDatasetFormat() { return m_datasetFormat; }
    void SetDatasetFormat(SHORT format);
    BOOL AddData(const QString& name, const double* times, const double* absorbances, LONG count);
    BOOL CopyToClipboard();
    BOOL GetDatasetIUnknown(const QString& name, IUnknown** out);
    void RemoveAllData();
    BOOL RemoveData(const QString& name);
    BOOL SaveAsASCII(const QString& file, const QString& delimiter);
    void SelectAll();
    BOOL RenameData(const QString& oldName, const QString& newName);
    BOOL SetDataset(const QString& name);
    void FreezeUpdate(BOOL freeze);
    void SetTimeData(double start, double end, double pitch);
    BOOL SaveAsCSV(const QString& file, const QString& delimiter, const QString& qualifier);
    // Column widths into a new memory compound file; out: its lock bytes.
    BOOL SaveSettings(IUnknown** out, const QStringList& names);
    BOOL LoadSettings(IUnknown* lockBytes, const QStringList& names);
    QString GetCaption() { return windowTitle(); }

    CActivityGrid* grid() const { return m_grid; }
    QString CurrentDataset() const { return m_current; }
    // The control's text of an id: its language library's, else the built-in one.
    QString text(UINT id) const override;

    // ---- Control base ----
    CLSID GetControlClassID() const override { return CLSID_ActivityTable; }
    HRESULT Load(IStorage* storage) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override;
    const GUID* const* GetRawPropPageIDs() const override;
    void PropPageHook(int begin, int saveAndValidate) override;

    // ---- The grid's callbacks ----
    void OnDatasetClicked(const QString& name) override;
    SHORT GetNameFormat() override { return m_datasetFormat; }

signals:
    void SaveAs();
    void Copy();
    void Properties(IUnknown* control, const QString& caption);
    void DatasetSelected(const QString& name);

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    // Copy as the clipboard allows.
    bool IsCommandEnabled(UINT id) const override;
    void OnTableCommand(UINT id) override;

private:
    class OcxDataPart;
    void setDecimals(SHORT& field, SHORT digits);
    // The error of an invalid property value, answered by Invoke.
    void raiseInvalid(UINT textId);
    // Stored time rows and factor that the setters would refuse become the defaults.
    void checkLoadedValues();

    CActivityGrid* m_grid = nullptr;
    std::unique_ptr<OcxDataPart> m_ocxData;
    QString m_current;
    SHORT m_datasetFormat = 0;
    SHORT m_dpAbsorbance = 4;
    SHORT m_dpActivity = 4;
    SHORT m_dpTime = 2;
    double m_factor = kDefaultFactor;
    double m_pitch = kDefaultPitch;
    double m_start = kDefaultStart;
    double m_end = kDefaultEnd;
    LONG m_columns = LONG(kAllColumns);
    HRESULT m_raised = S_OK;
};

} // namespace Activity

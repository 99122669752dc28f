// CKineticsTable: the kinetics main table control. One row per time course (KineticsData.h) in
// a grid (KineticsGrid.h); automation members 1–34 in one dispatch table (KineticsDispatch.cpp),
// events 1–13 as signals, properties through the property exchange and the registry, rows in the
// sub-storage "Data" of the control's storage.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsGrid.h"
#include "Spectro/KineticsComponents/TableControl/TableControl.h"

namespace KineMainGrid {

// GetControlClassID returns this id. COM clients, registrations and stored documents find a class,
// library or interface by such ids, so a changed digit cuts them off.
inline constexpr CLSID CLSID_KineticsTable = makeGuid("{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}");
inline constexpr GUID LIBID_KINEMAINGRIDLib = makeGuid("{0AD40B02-CB82-11D0-9DCC-080009EC5D5D}");
inline constexpr IID DIID_DKineMainGrid = makeGuid("{0AD40B03-CB82-11D0-9DCC-080009EC5D5D}");
inline constexpr IID DIID_DKineMainGridEvents = makeGuid("{0AD40B04-CB82-11D0-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_ColumnsPpg = makeGuid("{0AD40B06-CB82-11D0-9DCC-080009EC5D5D}");
inline constexpr CLSID CLSID_TimeUnitPpg = makeGuid("{0AD40B0B-CB82-11D0-9DCC-080009EC5D5D}");
inline constexpr const char* kKineticsTableProgId = "Tessarin.KineticsMainTable.1";

// Rights tokens: editing (cells, region, columns, time unit, properties) and the clipboard.
inline constexpr UINT kModifyRight = 4101;
inline constexpr UINT kClipboardUseRight = 4104;

// Commands of the control and its context menu.
enum KineticsCommand : UINT {
    // Each id is written out because they are not consecutive: 32769 lies between the first two
    // and is not used in this enum.
    ID_KINE_DELETE = 32768,
    ID_KINE_PROPERTIES = 32770,
    ID_KINE_COPY = 32771,
};
inline constexpr UINT kKineticsContextMenu = 103;

// Dispatch ids: the member's place in the member list.
enum KineticsDispid : DISPID {
    // Only this value is written; those after it count up, which makes TimeUnit 2, AddData 12 and
    // SetComment 34. A member inserted or moved in between shifts each later id, and a client
    // bound to the old numbers would then call a different member. A new member belongs after
    // SetComment.
    DISPID_KINE_COLUMNS = 1,
    DISPID_KINE_TIMEUNIT,
    DISPID_KINE_DP_ACTIVITY,
    DISPID_KINE_DP_WAVELENGTH,
    DISPID_KINE_DP_TIME,
    DISPID_KINE_DP_YDATA,
    DISPID_KINE_DP_SD,
    DISPID_KINE_DP_MABSMIN,
    DISPID_KINE_DP_FACTORS,
    DISPID_KINE_DATASETFORMAT,
    DISPID_KINE_ACTIVEDATASET,
    DISPID_KINE_ADDDATA,
    DISPID_KINE_STARTSCAN,
    DISPID_KINE_ADDDATAPOINTS,
    DISPID_KINE_FINISHSCAN,
    DISPID_KINE_COPYTOCLIPBOARD,
    DISPID_KINE_GETDATASETIUNKNOWN,
    DISPID_KINE_REMOVEALLDATA,
    DISPID_KINE_REMOVEDATA,
    DISPID_KINE_SAVEASASCII,
    DISPID_KINE_SELECTALL,
    DISPID_KINE_SETACTIVITYREGION,
    DISPID_KINE_GETLISTOFHIGHLIGHTEDFILES,
    DISPID_KINE_GETLISTOFALLFILES,
    DISPID_KINE_UPDATETABLE,
    DISPID_KINE_FREEZEUPDATE,
    DISPID_KINE_SETGLP,
    DISPID_KINE_RENAME,
    DISPID_KINE_SETGRAPHCHECKBOX,
    DISPID_KINE_SETRANGECHECKBOX,
    DISPID_KINE_SAVEASCSV,
    DISPID_KINE_SAVESETTINGS,
    DISPID_KINE_LOADSETTINGS,
    DISPID_KINE_SETCOMMENT, // 34
    // A negative id from the range OLE keeps for stock properties. It ends the counting from 1, so
    // an enumerator added below it without a value would become -517, again inside that range.
    DISPID_KINE_CAPTION = -518,
};

// One object is the control, the owner that the rows and the grid ask for settings, and the undo
// callback. GetTimeUnit, GetDatasetFormat and text are overrides too, although they stand among
// the control's own members, so a changed signature there also affects what the bases call.
class ORVEXA_EXPORT CKineticsTable : public KineticsControls::CKineticsGridTable<TevGrid::CTevGridCallback>,
                                     public CKineticsGridOwner,
                                     public TevGrid::ur_callback {
    Q_OBJECT
public:
    CKineticsTable();
    ~CKineticsTable() override;

    using DispatchTable = TevOcx::DispatchTable<CKineticsTable>;
    // Static and const, so it is reached without an instance and can describe only what is common
    // to all tables, not the state of one.
    static const DispatchTable& dispatchTable();
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;

    // ---- Automation ----
    LONG GetColumns();
    void SetColumns(LONG mask);
    SHORT GetTimeUnit() override { return m_timeUnit; }
    void SetTimeUnit(SHORT unit);
    SHORT GetDecimalPointsActivity() { return m_dpActivity; }
    void SetDecimalPointsActivity(SHORT digits) { setDecimals(m_dpActivity, digits); }
    SHORT GetDecimalPointsWavelength() { return m_dpWavelength; }
    void SetDecimalPointsWavelength(SHORT digits) { setDecimals(m_dpWavelength, digits); }
    SHORT GetDecimalPointsTime() { return m_dpTime; }
    void SetDecimalPointsTime(SHORT digits) { setDecimals(m_dpTime, digits); }
    SHORT GetDecimalPointsYData() { return m_dpYData; }
    void SetDecimalPointsYData(SHORT digits) { setDecimals(m_dpYData, digits); }
    SHORT GetDecimalPointsSD() { return m_dpSD; }
    void SetDecimalPointsSD(SHORT digits) { setDecimals(m_dpSD, digits); }
    SHORT GetDecimalPointsmAbsMin() { return m_dpMAbsMin; }
    void SetDecimalPointsmAbsMin(SHORT digits) { setDecimals(m_dpMAbsMin, digits); }
    SHORT GetDecimalPointsFactors() { return m_dpFactors; }
    void SetDecimalPointsFactors(SHORT digits) { setDecimals(m_dpFactors, digits); }
    SHORT GetDatasetFormat() override { return m_datasetFormat; }
    void SetDatasetFormat(SHORT format);
    QString GetActiveDataset() { return m_activeDataset; }
    void SetActiveDataset(const QString& name);
    BOOL AddData(const QString& name, const double* x, const double* y, LONG points, BOOL graph, BOOL region,
                 SHORT timeUnit, const QString& sampleID, double wavelength, double start, double end,
                 double factor, double correction, const QString& remarks);
    // No count comes with x and y. The number of points follows in AddDataPoints, which carries no
    // values, so these have to come from the arrays given here, and the arrays must outlive this
    // call. A scan runs in the order StartScan, AddDataPoints, FinishScan, tied together by the
    // same name.
    BOOL StartScan(const QString& name, const double* x, const double* y, SHORT timeUnit, double wavelength,
                   double start, double end, double factor, double correction);
    BOOL AddDataPoints(const QString& name, LONG points);
    BOOL FinishScan(const QString& name);
    BOOL CopyToClipboard();
    // By the rules of COM, an interface handed out through a pointer carries a reference that the
    // caller releases. The same holds for SaveSettings.
    BOOL GetDatasetIUnknown(const QString& name, IUnknown** out);
    void RemoveAllData();
    BOOL RemoveData(const QString& name);
    BOOL SaveAsASCII(const QString& file, const QString& delimiter);
    void SelectAll();
    BOOL SetActivityRegion(const QString& name, double start, double end);
    BOOL GetListofHighlightedFiles(VARIANT* names);
    BOOL GetListofAllFiles(VARIANT* names);
    BOOL UpdateTable();
    void FreezeUpdate(BOOL freeze);
    void SetGLP(BOOL glp);
    BOOL Rename(const QString& oldName, const QString& newName);
    BOOL SetGraphCheckBox(const QString& name, BOOL on);
    BOOL SetRangeCheckBox(const QString& name, BOOL on);
    // Takes a qualifier that SaveAsASCII lacks. In CSV it encloses a text, so that a name such as
    // a,b stays one field when the delimiter is a comma.
    BOOL SaveAsCSV(const QString& file, const QString& delimiter, const QString& qualifier);
    BOOL SaveSettings(IUnknown** out);
    BOOL LoadSettings(IUnknown* lockBytes);
    BOOL SetComment(const QString& name, const QString& comment);
    // Stock Caption (-518): the caption drawn while there is no grid and the window's title.
    QString GetCaption() { return windowTitle(); }

    // Null as long as no grid exists, which is the state m_grid starts in, so callers check it
    // before use.
    CKineticsGrid* grid() const { return m_grid; }
    // The row of that name (without regard to case); null when there is none.
    CKineticsData* row(const QString& name) const;
    // The column spec of the grid, and a new one (only while editing is allowed).
    QString GetColumnString() const;
    void SetColumnString(const QString& spec);
    // The control's text of an id: its language library's, else the built-in one.
    QString text(UINT id) const override;

    // ---- Control base ----
    CLSID GetControlClassID() const override { return CLSID_KineticsTable; }
    // A container initialises a control through either InitNew or Load, not both, before it asks
    // for a Save.
    HRESULT InitNew(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    // In structured storage, sameAsLoad is TRUE when the target is the storage the object was
    // loaded from, and FALSE when a copy goes to another one.
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override;
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override;
    const GUID* const* GetRawPropPageIDs() const override;

    // ---- Callbacks of the rows and the grid ----
    void OnActivityCalculated(const QString& name, BOOL valid, double activity) override;
    // Answers from the field behind the automation property, so a digit count has one source: once
    // SetDecimalPointsFactors has stored 4, the rows and the grid get 4 here.
    short GetFactorDecimals() override { return m_dpFactors; }
    short GetTimeDecimals() override { return m_dpTime; }
    short GetDecimals(UINT field) override;
    void OnCellChanged(TevGrid::CTevGridWnd* grid, TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    void OnCurrentCellMoved(TevGrid::CTevGridWnd* grid, TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    BOOL DoRecord() override { return CanUndoRedo(); }
    // Nothing of the change is kept: the argument is dropped and the whole undo and redo list is
    // emptied. After a recorded change there is therefore no earlier step left to go back to.
    void Record(const TevGrid::ur_grid&) override { RemoveAllUndoRedoTasks(); }

signals:
    // Apart from Properties, the signals identify time courses by dataset name and not by row
    // number. A listener that keeps names has to follow a Rename, or its key no longer finds the
    // row.
    void HighlightActivityRegion(const QString& dataset, BOOL show, double start, double end);
    void DisplayOnGraph(const QString& dataset, BOOL show);
    void DeleteDataSet(const QStringList& names);
    void Properties(IUnknown* control, const QString& caption);
    void SampleIDModified(const QString& dataset, const QString& sampleID);
    void FactorModified(const QString& dataset, double factor);
    void CorrectionFactorModified(const QString& dataset, double factor);
    void RemarkModified(const QString& dataset, const QString& comment);
    // Read valid before activity: a flat course has an activity of 0 as well, so the number alone
    // cannot tell a result from a missing one.
    void ActivityCalculated(const QString& dataset, BOOL valid, double activity);
    void DatasetSelected(const QString& dataset);
    void EnableRangeSelection(BOOL enable, const QString& dataset);
    void RangeSelected(const QString& dataset, double start, double end);
    void HisoryCreated(const QString& dataset, const QString& text, LONG reserved);

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnResetState() override;
    // Copy as the clipboard allows, Properties with the modify right.
    bool IsCommandEnabled(UINT id) const override;
    void OnTableCommand(UINT id) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Takes the member by reference, so the seven decimals setters share one way of storing a
    // digit count and differ only in the field they pass.
    void setDecimals(SHORT& field, SHORT digits);
    void bindDataset(CKineticsDataset* rows);
    void ensureRows();
    // The row of name with its history text as an event, when it has one.
    void fireHistory(const CKineticsData* row);

    CKineticsGrid* m_grid = nullptr;
    CKineticsDataset* m_rows = nullptr; // one reference
    // Kept as a name and not as a row pointer, so it cannot dangle when a row goes. It has to be
    // resolved through row(), which may give null.
    QString m_activeDataset;
    SHORT m_datasetFormat = 0;
    // These are digits after the decimal point: with 5, an activity of 0.6102857 reads 0.61029.
    SHORT m_dpActivity = 5;
    SHORT m_dpWavelength = 1;
    SHORT m_dpTime = 3;
    SHORT m_dpYData = 3;
    SHORT m_dpSD = 5;
    SHORT m_dpMAbsMin = 3;
    SHORT m_dpFactors = 3;
    // ConvertTime returns a value unchanged for this unit, so times stay as delivered, 90 as 90,
    // until another unit is set.
    SHORT m_timeUnit = TimeUnitOriginal;
    // Qt sends a show event each time the widget is shown, so the first one can only be told from
    // the later ones by a flag.
    bool m_shownOnce = false;
};

} // namespace KineMainGrid

// CSpectroControl: the base of the spectrum analysis and manipulation controls. A host hands a
// control its spectrum data sets through IOcxData (or the control's automation members of the
// same names) and its decimal places through IOcxDecimal; both interfaces only forward to the
// eleven virtual operations below, which answer "not supported" here and which each control
// overrides for what it supports. Registry settings travel through IOcxRegistrySettings to
// LoadFromRegistry and SaveToRegistry.
//
// The interfaces are parts of the control object: their AddRef, Release and QueryInterface are
// the control's, so a reference through any of them keeps the whole control alive.
//
// Thread contract: every call comes on the host's user-interface thread; the base takes no lock
// and keeps no state between calls.
#pragma once

#include "Common/TevOcx/OcxData.h"
#include "Common/TevOcx/OcxRegistrySettings.h"
#include "Common/TevOcx/TevOleControl.h"

#include <QString>

namespace SpectroControl {

class ORVEXA_EXPORT CSpectroControl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    explicit CSpectroControl(QWidget* parent = nullptr);
    ~CSpectroControl() override;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    // The data-set operations. Names are canonical data-set names (UTF-8), compared byte for
    // byte. x and y are the host's arrays of count points each (allocated with new[]); a control
    // may keep them until it gives the data set up, and frees them itself only after
    // FreeDataMemory(name, TRUE). photometricMode: 1 T%, 2 absorbance, 3 energy, 4 R%, 5 intensity.
    virtual BOOL RenameData(const char* oldName, const char* newName);
    virtual BOOL AddData(const char* name, double* x, double* y, LONG count, LONG photometricMode);
    virtual void RemoveAllData();
    virtual BOOL RemoveData(const char* name);
    // The data set's object (it answers IPersistStorage) with a reference for the caller. A name
    // not held answers FALSE and creates nothing.
    virtual BOOL GetDataSetIUnk(const char* name, IUnknown** object);
    // The selected data set's name; FALSE, leaving name alone, when there is none.
    virtual BOOL GetSelectedData(QString* name);
    virtual BOOL SelectData(const char* name);
    virtual BOOL FreeDataMemory(const char* name, BOOL free);
    virtual BOOL SetDataSetNameFormat(SHORT format);
    virtual BOOL SetXDecimalPoints(SHORT places);
    virtual BOOL SetYDecimalPoints(SHORT places);

protected:
    // Storage loads meet names the control does not hold yet: this step makes the data set's
    // empty object (the control's own CreateDataSet) and answers it as GetDataSetIUnk does.
    BOOL GetOrCreateDataSetIUnk(const char* name, IUnknown** object);
    // Makes an empty data set for a stored name; FALSE in the base.
    virtual BOOL CreateDataSet(const char* name);

    // The OLE verbs show and hide: the widget's own (not spontaneous) show and hide, so a host
    // showing or hiding a pane sends them.
    virtual void OnShowVerb() {}
    virtual void OnHideVerb() {}
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct XOcxData;
    struct XOcxDecimal;
    struct XRegistrySettings;
    std::unique_ptr<XOcxData> m_xOcxData;
    std::unique_ptr<XOcxDecimal> m_xOcxDecimal;
    std::unique_ptr<XRegistrySettings> m_xRegistrySettings;
};

} // namespace SpectroControl

// The instrument bar extension: the COM object that the container loads from its
// "\InstrumentBar" key; it owns the bar and answers the container, the modules, the report
// generator and the security store.
#pragma once

#include "Common/TevUtil/SecureObject.h"
#include "Container/Interfaces/ITEVExtension.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBar.h"

namespace InstrumentBar {

// One object implements all five interfaces, so a client can move from one to another by querying
// the same instance, and all of them see the same bar. The methods follow two result conventions:
// the ISecurity ones return 1 or 0, the others an HRESULT. Testing an ISecurity result with
// SUCCEEDED would take the failure value 0 for success.
class CInstrumentBarExtension final
    : public Platform::Com::ComObject<ITEVExtension, ITEVInstrumentBar, ITEVReportMakerClient, ISecurity,
                                      ITEVViewMenu> {
public:
    CInstrumentBarExtension();
    ~CInstrumentBarExtension() override;

    // The reference points into this object, so it must not outlive the extension.
    CInstrumentBar& bar() { return m_bar; }

    // ITEVExtension
    HRESULT Initialize(const Platform::Registry::Key& key, LONG reserved) override;
    // Needs the key from Initialize to restore the last instrument; without an open key the window
    // is still made, but no saved instrument is selected.
    HRESULT Create(QWidget* mainFrame, UINT barId) override;
    // Saves the current instrument's name before closing the window, so Create can select it again
    // next time.
    HRESULT Destroy(LONG reserved) override;

    // ITEVInstrumentBar
    HRESULT GetCurrentInstrument(IUnknown** instrument, char* name, int size) override;
    // Names arrive as UTF-8 in this interface, and a null pointer is treated as an empty name.
    HRESULT SelectInstrument(const char* name) override;
    HRESULT AddInstrument(QWidget* parent) override;
    HRESULT RemoveInstrument(QWidget* parent) override;
    HRESULT EnumInstruments(REFIID iid, IEnumUnknown** out) override;
    HRESULT Advise(ITEVInstrumentBarSink* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT LockInstrument(const char* name, DWORD* cookie) override;
    HRESULT UnlockInstrument(const char* name, DWORD cookie) override;
    // Differs from the ITEVViewMenu overload below only by its parameter list; this one reports
    // visibility through the HRESULT itself.
    HRESULT IsVisible() override;
    HRESULT Show(BOOL show) override;
    HRESULT GetCurrentInstrumentWithLock(DWORD cookie, IUnknown** instrument, char* name, int size) override;
    HRESULT GetInstrument(const char* name, IUnknown** instrument) override;
    HRESULT GetInstrumentInfo(const char* name, char* type, int size, VARIANT* serialNumbers) override;

    // ITEVReportMakerClient
    HRESULT LinkObject(IUnknown**, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT LoadLinkFromFile(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetFieldText(LONG field, const char* name, QString* text) override;
    HRESULT ResolveLinks(void*) override { return E_NOTIMPL; }
    // Succeeds without touching the pointer, as there is no linked object to set up; the same goes
    // for ReleaseObject.
    HRESULT InitObject(IUnknown**) override { return S_OK; }
    HRESULT ReleaseObject(IUnknown**) override { return S_OK; }
    HRESULT RefreshObject(IUnknown**, VARIANT*) override { return E_NOTIMPL; }
    HRESULT GetLinkDescription(const CLSID*, VARIANT*) override { return E_NOTIMPL; }

    // ISecurity
    LONG Reserved(LONG, LONG) override { return 0; }
    LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override;
    // Accepts only an array of the length that GetRights delivers.
    LONG SetRights(SECURITY_TOKEN* tokens, LONG count) override;
    LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) override { return GetRights(tokens, count); }
    LONG GetClassID(CLSID* clsid) override;
    LONG GetName(OLECHAR* buffer, UINT size) override;
    LONG IsTokenEnabled(UINT id) override;

    // ITEVViewMenu
    HRESULT GetItemCount(int* count) override;
    HRESULT GetItemText(QString* text) override;
    HRESULT IsVisible(BOOL* visible) override;

private:
    // Called by Create once the window exists.
    void RegisterWithReportMaker();

    CInstrumentBar m_bar;
    // Set by the first Initialize and never reset, not even by Destroy, so the first key stays in
    // use for the life of the object.
    bool m_initialized = false;
};

} // namespace InstrumentBar

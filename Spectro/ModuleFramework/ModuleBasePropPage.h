// CModuleBasePropPage: the base of every module method page. Besides the context-help page it
//  - keeps its settings in one stream of its own, reached through IPersistStorage (the page makes
//    and holds the stream inside a storage it is given) or IPersistStreamInit (the caller hands it
//    the stream); the stream's bytes are the page's Serialize in the class library's archive form;
//  - describes itself for the method text control through ITEVMethodText: a title and a table of
//    labels and values;
//  - takes a snapshot of its settings when its window opens and puts it back on Cancel.
// CPreventUpdate stops the photometer status bar's live polling for its scope.
//
// IPersistStorage states: 0 uninitialised, 1 normal (storage and stream held), 2 no-scribble
// (after Save, until SaveCompleted), 3 hands-off. InitNew or Load lead from 0 to 1, Save from 1 to
// 2, SaveCompleted back to 1, HandsOffStorage from 1 or 2 to 3. A page used only through
// IPersistStreamInit stays in state 0. Every entry point runs with the resources of the module
// that made the page current.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Storage/Storage.h"

#include <QStringList>

// IPersistStream with a fresh start of its own (InitNew) instead of a load.
struct IPersistStreamInit : IPersist {
    static constexpr IID iid = makeGuid("7FD52380-4E07-101B-AE2D-08002B2EC713");
    using Base = IPersist;
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
    virtual HRESULT InitNew() = 0;
};

namespace Spectrum {

class CInstrument;

// What names a page's settings in a method file: the stream, the string id of the page's title in
// the method text and the stream's greatest size.
struct ModulePageStream {
    const char* name = "";
    UINT titleId = 0;
    ULONG maxSize = 1000;
};

class ORVEXA_EXPORT CModuleBasePropPage : public CCSHelpPPG {
    Q_OBJECT
public:
    enum PersistState : LONG { Uninitialized = 0, Normal = 1, NoScribble = 2, HandsOff = 3 };

    explicit CModuleBasePropPage(UINT templateId, ModulePageStream stream = {});
    ~CModuleBasePropPage() override;

    // The page's COM face: ITEVMethodText, IPersistStorage, IPersistStreamInit (no reference added).
    IUnknown* GetControllingUnknown() override;
    // The page's IPersistStreamInit, for the caller to release.
    HRESULT GetPersistStreamInit(IPersistStreamInit** out);
    void SetInstrument(CInstrument* instrument) { m_pInstrument = instrument; }
    // The method file's version text, handed over before the page's stream is read or written.
    void SetFileVersion(const QString& version) { m_strFileVersion = version; }
    const QString& fileVersion() const { return m_strFileVersion; }
    // The name of the page's stream in a method file.
    void streamName(QString& name) { GetStreamName(name); }
    // Puts the snapshot back into the settings and the controls, then the page's own Cancel.
    void OnCancel() override;

    LONG persistState() const { return m_nPersistState; }
    bool isDirty() const { return m_bDirty != FALSE; }

    // ITEVMethodText
    HRESULT GetTitle(char* buffer, int size);
    HRESULT GetText(VARIANT* table);
    // IPersistStorage
    HRESULT InitNew(IStorage* storage);
    HRESULT Load(IStorage* storage);
    HRESULT Save(IStorage* storage, BOOL sameAsLoad);
    HRESULT SaveCompleted(IStorage* storage);
    HRESULT HandsOffStorage();
    // IPersistStreamInit
    HRESULT InitNew();
    HRESULT Load(IStream* stream);
    HRESULT Save(IStream* stream, BOOL clearDirty);
    HRESULT GetSizeMax(ULARGE_INTEGER* size);

protected:
    // The page stream's name, title and size; a page that names them at construction keeps these.
    virtual void GetStreamName(QString& name);
    virtual UINT GetTitleId();
    virtual ULONG GetMaxStreamSize();
    // Appends one label and one value per described setting.
    virtual void GetTextTable(QStringList& labels, QStringList& values) = 0;
    // The page's settings through Serialize; STG_E_READFAULT (STG_E_WRITEFAULT) when it fails.
    virtual HRESULT LoadFromStream(IStream* stream);
    virtual HRESULT SaveToStream(IStream* stream);
    // Puts the settings to their defaults.
    virtual HRESULT InitNewSettings() = 0;
    // TRUE: copies the settings into the snapshot; FALSE: copies the snapshot back.
    virtual void SaveRestoreSettings(BOOL save) = 0;
    // The byte layout of the page's stream.
    virtual void Serialize(CArchive& ar) = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(TevUtil::CDataExchange* pDX) override;

    CInstrument* m_pInstrument = nullptr; // the sheet's, when it attached one
    LONG m_nPersistState = Uninitialized;
    ComPtr<IStorage> m_pStorage;
    ComPtr<IStream> m_pStream;
    BOOL m_bDirty = FALSE;
    QString m_strFileVersion;

private:
    class PageObject;
    HRESULT openStream(IStorage* storage, ComPtr<IStream>& stream);

    ModulePageStream m_stream;
    PageObject* m_object; // one reference held
    Platform::Resources::ResourceHandle m_resources;
};

// Stops the photometer status bar's polling of the instrument for its lifetime (nothing for a
// null status bar). The guard holds no reference.
class ORVEXA_EXPORT CPreventUpdate {
public:
    CPreventUpdate() = default;
    explicit CPreventUpdate(IPhotometerStatus* status);
    ~CPreventUpdate();
    CPreventUpdate(const CPreventUpdate&) = delete;
    CPreventUpdate& operator=(const CPreventUpdate&) = delete;

private:
    IPhotometerStatus* m_pStatus = nullptr;
};

} // namespace Spectrum

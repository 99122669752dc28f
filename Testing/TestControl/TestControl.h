// A small control on the control base, for the tests of the base and of the hosts of controls:
// three properties of its own, a stream of its own, rights tokens, a print helper over rows, a
// context menu of its own on request, and a journal of the hooks the base calls. Also a fake
// configuration object that tests register in the running object table.
#pragma once

#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Com/Unknown.h"

#include <map>
#include <vector>

namespace Testing {

inline constexpr CLSID CLSID_TestControl = makeGuid("{B0A7F4C2-5D1E-4C3B-9A8F-1E2D3C4B5A69}");

class TestControl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    enum : DISPID { DISPID_VALUE = 1, DISPID_LABEL = 2, DISPID_ROWCOUNT = 3, DISPID_PICTURE = 4 };
    enum : UINT { RIGHT_CHANGE_VALUE = 0x2001 };
    static constexpr int kRowHeight = 20; // logical units (screen pixels)

    TestControl();
    // Registers the control's class factory for creation by class id (once per process).
    static void registerClass();

    LONG value() const { return m_value; }
    // Records an undo task unless an undo or redo runs.
    void setValue(LONG value);
    QString label() const { return m_label; }
    void setLabel(const QString& label);
    LONG rowCount() const { return m_rows; }
    void setRowCount(LONG rows);
    QByteArray extraData; // kept in the control's own stream "Extra"

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    CLSID GetControlClassID() const override { return CLSID_TestControl; }
    void GetSecureObjectName(QString& name) const override { name = secureName; }
    TevOcx::CTevControlModule* GetControlModule() const override { return &s_module; }
    static TevOcx::CTevControlModule s_module;

    // What the test sets.
    QString secureName = QStringLiteral("Test Control");
    HRESULT preSaveResult = S_OK;
    HRESULT preLoadResult = S_OK;
    HRESULT dirtyAnswer = S_FALSE;
    UINT menuId = 0;
    std::vector<const GUID*> pages; // null-terminated by the control
    void setClipOps(DWORD ops) { m_dwClipOps = ops; }

    // What the base did.
    std::vector<QString> journal; // "PreLoad", "Load", "PreSave", "Save", "hook 1 1", "font"...
    int fontChanges = 0;
    int initRightsCalls = 0;
    struct DrawnRow {
        LONG row;
        QRectF rect;   // logical units
        QRectF device; // on the painter's device
        bool printing;
        friend bool operator==(const DrawnRow&, const DrawnRow&) = default;
    };
    std::vector<DrawnRow> drawn;
    QRect lastPrintRangeRect; // what the print helper got from SetPrintRange

    // Installs the row print helper.
    void installPrintHelper();
    // While set, every new control prints page by page as the grid controls do (rows from 1,
    // (1, 1) until ranged, the rows after the range remain); and, while s_ignoreStartRow is set,
    // never moves on to another start row.
    static bool s_pagePrinting;
    static bool s_ignoreStartRow;
    LONG printFirst() const { return m_first; }
    LONG printLast() const { return m_last; }

    // Public for the tests: the protected operations of the base.
    using CTevOleControl::AttachConfiguration;
    using CTevOleControl::DoCopy;
    using CTevOleControl::DoSuperclassPaintEx;
    using CTevOleControl::GetUndoMgr;
    using CTevOleControl::IsEnabled;
    using CTevOleControl::MaybeRemoveItem;
    using CTevOleControl::RemoveAllUndoRedoTasks;
    bool hasSecurityFlag() const { return m_bHasSecurity; }
    const TevUtil::CTevTokenMap& tokenMap() const { return m_tokenMap; }
    void setUseDefaultFont(bool on) { m_bDefaultFont = on; }

    QList<PictureProperty> GetPictureProperties() const override { return {{DISPID_PICTURE, "Picture"}}; }
    QImage GetPictureProperty(DISPID id) const override { return id == DISPID_PICTURE ? picture : QImage(); }
    bool SetPictureProperty(DISPID id, const QImage& image) override;
    QImage picture;

    BOOL InitRights() override;
    HRESULT IsDirty() override { return dirtyAnswer; }
    HRESULT PreLoad(IStorage* storage) override;
    HRESULT Load(IStorage* storage) override;
    HRESULT PreSave(IStorage* storage, BOOL sameAsLoad) override;
    HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
    void PropPageHook(int begin, int saveAndValidate) override;
    const GUID* const* GetRawPropPageIDs() const override;

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnFontChanged() override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    BOOL DoPaste() override;
    // Accepts a dropped copy of a control while pasting is implemented, and loads it.
    Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers, const QPoint&) override;
    BOOL OnDrop(const QMimeData* data, Qt::DropAction, const QPoint&) override;
    UINT GetContextMenuID(const QPoint&) const override { return menuId; }
    bool LoadContextMenu(UINT id, QMenu& menu) override;

private:
    friend class RowPrintHelper;
    friend class PagePrintHelper;
    BOOL loadFrom(const QMimeData* data);
    LONG m_value = 0;
    QString m_label = QStringLiteral("Sample");
    LONG m_rows = 10;
    LONG m_first = 0, m_last = -1; // the print range; -1: all rows
    mutable std::vector<const GUID*> m_pageTable;
};

// The configuration object of the process, as the container will provide it: items by id,
// change notices to every advised sink.
class FakeConfig : public Platform::Com::ComObject<ITevConfig> {
public:
    static ComPtr<FakeConfig> create() { return ComPtr<FakeConfig>(new FakeConfig); }
    // Sets an item and notifies the sinks.
    void set(UINT id, const VARIANT& value);
    void setBool(UINT id, bool on);
    void setString(UINT id, const QString& text);
    size_t sinkCount() const { return m_sinks.size(); }

    HRESULT Advise(ITevConfigSink* sink) override;
    HRESULT Unadvise(ITevConfigSink* sink) override;
    HRESULT SetItem(UINT id, VARIANT* value) override;
    HRESULT GetItem(UINT id, VARIANT* value) override;
    HRESULT SystemChanged(long code) override;

private:
    FakeConfig() = default;
    std::map<UINT, Platform::Com::Variant> m_items;
    std::vector<ComPtr<ITevConfigSink>> m_sinks;
};

// Registers a configuration object for this process in the running object table for its lifetime.
class ScopedConfigObject {
public:
    explicit ScopedConfigObject(ComPtr<FakeConfig> config);
    ~ScopedConfigObject();
    ScopedConfigObject(const ScopedConfigObject&) = delete;
    ScopedConfigObject& operator=(const ScopedConfigObject&) = delete;
    FakeConfig* operator->() const { return m_config.get(); }

private:
    ComPtr<FakeConfig> m_config;
    DWORD m_cookie = 0;
};

} // namespace Testing

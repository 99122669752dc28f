// CTevOleControl: the base of every control of the suite. A control is a QWidget that is also a
// COM object: its IDispatch is its identity, and it answers IPersistStorage (the property stream
// of PropExchange.h plus the control's own streams), IViewObject, ISecurity, IOcxClipboard,
// ITEVUndoManagerClient, ITevContextMenuSite, ITEVPrint, ITevOleControl, ISpecifyPropertyPages
// and ITevConfigSink. Its place in the container's undo is CControlUndo's (ControlUndo.h).
//
// Lifetime: the COM references own the control. A new control has no reference; the creator
// takes one (ComPtr) and the last Release deletes the widget, taking it out of its parent first.
// When the parent widget is destroyed while references live, the control leaves it (hidden, with
// no parent) and lives until the last Release; a control without references goes with its parent.
// Deleting a control directly while references live is a programming error (logged as critical,
// and an assertion in debug builds).
#pragma once

#include "Common/TevOcx/ControlUndo.h"
#include "Common/TevOcx/PropExchange.h"
#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevConfig.h"
#include "Common/TevUtil/UndoRedoTask.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Platform/Com/Activation.h"
#include "Platform/Resources/Resources.h"
#include "Platform/Storage/Storage.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QWidget>

#include <atomic>
#include <memory>

class QMenu;
class QMimeData;

namespace TevOcx {

class CTevOleControl;

// The stock dispatch ids the base answers through Invoke.
enum : DISPID {
    DISPID_BACKCOLOR = -501,
    DISPID_BORDERSTYLE = -504,
    DISPID_FONT = -512,
    DISPID_FORECOLOR = -513,
    DISPID_ENABLED = -514,
    DISPID_APPEARANCE = -520,
};

// Clipboard operations as bits of m_dwClipOps.
enum OcxClipOp : DWORD { OcxCopy = 1, OcxCut = 2, OcxPaste = 4, OcxSelectAll = 8 };

// The rights token of the clipboard operations.
inline constexpr UINT kClipboardRight = 0x1008;
// Commands a context-menu provider adds.
inline constexpr UINT kFirstProviderCommand = 42000;
inline constexpr UINT kLastProviderCommand = 42999;

// The clipboard format of a control's copy: the control saved, with its class id, into a
// compound file, whose bytes are the data.
ORVEXA_EXPORT QString EmbeddedObjectMimeType();
// The MIME type of a named clipboard format: "application/x-orvexa-" and the name in lower case
// with spaces as hyphens ("Embedded Object": "application/x-orvexa-embedded-object").
ORVEXA_EXPORT QString ClipboardMimeType(const QString& formatName);

// The painter a content drawing receives, and the device whose metrics count.
struct ORVEXA_EXPORT CDC {
    QPainter* painter = nullptr;
    QPaintDevice* attrib = nullptr; // the output device unless a host gave a target device
    bool printing = false;
    bool IsPrinting() const { return printing; }
    QPaintDevice* output() const;
};

// Prints a long control in pieces over a print range; a control installs one (grids do).
class ORVEXA_EXPORT CPrintHelper {
public:
    virtual ~CPrintHelper();
    virtual LONG SetStartRow(CDC& dc, LONG row) = 0;
    virtual LONG GetCtrlRemainingLength(CDC& dc, QRect& rect, LONG* remaining) = 0;
    virtual LONG SetCtrlPrintRange(CDC& dc, QRect& rect) = 0;
    virtual LONG GetCtrlPrintRange(LONG& first, LONG& last) = 0;
};

// What a control library keeps for all its controls (the help file).
class ORVEXA_EXPORT CTevControlModule {
public:
    QString helpFile;
};

// Reaches the object behind a control's interfaces (for pages that edit controls).
struct ITevControlObject : IUnknown {
    static constexpr IID iid = makeGuid("{6E0B3C52-91D4-4A8F-B2E7-3C5A1F0D9E21}");
    virtual CTevOleControl* Control() = 0;
};

class ORVEXA_EXPORT CTevOleControl : public QWidget, public IDispatch, public CControlUndo {
    Q_OBJECT
public:
    // The default font of the configuration: "Arial", 8 points unless given, weight 400, default
    // character set, then the configuration's item (a delimited list: face, point size).
    struct ORVEXA_EXPORT CFontInfo {
        explicit CFontInfo(const QString& face = {}, UINT points = 0);
        QFont toFont() const;
        QString faceName;
        UINT points = 8;
        SHORT weight = 400;
        SHORT charset = 1;
        BOOL italic = FALSE, underline = FALSE, strikeThrough = FALSE;
    };

    // Held by undo and redo code while it changes the control, so that the change is not
    // recorded again. Lowers the count only when it raised it.
    class ORVEXA_EXPORT URActive {
    public:
        explicit URActive(CTevOleControl& control);
        ~URActive();
        URActive(const URActive&) = delete;
        URActive& operator=(const URActive&) = delete;

    private:
        CTevOleControl& m_control;
        bool m_raised;
    };

    explicit CTevOleControl(QWidget* parent = nullptr);
    ~CTevOleControl() override;

    // The control behind an interface of it; null for other objects.
    static CTevOleControl* FromUnknown(IUnknown* object);

    // IUnknown and IDispatch. Invoke answers the stock properties; controls add their own.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    // Property put and get through Invoke.
    HRESULT PutProperty(DISPID id, const VARIANT& value);
    HRESULT GetProperty(DISPID id, VARIANT* value);

    // Stock properties.
    OLE_COLOR GetBackColor() const { return m_backColor; }
    void SetBackColor(OLE_COLOR color);
    OLE_COLOR GetForeColor() const { return m_foreColor; }
    void SetForeColor(OLE_COLOR color);
    SHORT GetAppearance() const { return m_appearance; }
    void SetAppearance(SHORT appearance);
    SHORT GetBorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(SHORT style);
    BOOL GetEnabled() const { return isEnabled(); }
    void SetEnabled(BOOL enabled);
    QFont GetControlFont() const { return m_font; }
    void SetControlFont(const QFont& font);

    // The extent in HIMETRIC; setting it resizes the widget at the screen's resolution. A side
    // beyond kLargestExtent (ControlExtent.h) is taken at it, here and on loading.
    QSize GetExtent() const { return m_extent; }
    void SetExtent(const QSize& himetric);
    LONG extentLockCount() const { return LONG(m_nExtentLock); }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // Drawing: the content into any painter, as a host draws the control (IViewObject).
    HRESULT DrawTo(QPainter* painter, const QRect& bounds, QPaintDevice* target = nullptr);
    // Installs the print helper (owned; null removes it).
    void SetPrintHelper(std::unique_ptr<CPrintHelper> helper);
    CPrintHelper* printHelper() const { return m_pPrintHelper.get(); }

    // The pixels per inch of a device; of the screen for null.
    static QSize GetLogPixels(const QPaintDevice* device);
    // One configuration item; false when there is no configuration object or no such item.
    static bool CfgGetItem(UINT id, VARIANT& value);

    // Context menu at a global point; (-1, -1) is the menu key: the control's top-left corner,
    // written back into pt. The menu is shown without blocking and deletes itself when closed.
    virtual void DoContextMenu(QPoint& pt);
    virtual bool GetContextMenu(QMenu& menu, const QPoint& pt);
    const TevUtil::CContextMenuParent& GetMenuParent() const { return m_menuParent; }
    TevUtil::CContextMenuParent& GetMenuParent() { return m_menuParent; }
    virtual HRESULT RegisterContextMenu(ITevContextMenu* provider);
    virtual HRESULT RevokeContextMenu(ITevContextMenu* provider);
    // Status text of a command (providers' commands from the provider).
    virtual bool GetMessageString(UINT id, QString& text) const;

    // Rights.
    virtual BOOL HasSecurity() const { return m_bHasSecurity; }
    virtual BOOL InitRights() { return FALSE; }
    virtual BOOL ReInitRights();
    virtual BOOL GetRights(SECURITY_TOKEN*& tokens, int& count);
    virtual BOOL SetRights(SECURITY_TOKEN* tokens, int count);
    virtual BOOL IsTokenEnabled(UINT id) const;
    virtual CLSID GetControlClassID() const = 0;
    virtual void GetSecureObjectName(QString& name) const = 0;

    // Configuration.
    virtual HRESULT ConfigItemChanged(UINT id);
    virtual void GetDefaultConfiguration();
    virtual void GetDefaultFont(CFontInfo& info);
    bool isConfigAdvised() const { return bool(m_config); }

    // Property pages.
    virtual HRESULT GetPropPageIDs(CAUUID* pages) const;
    virtual const GUID* const* GetRawPropPageIDs() const { return nullptr; }
    virtual bool IncludePropPage(const GUID& page) const;
    // Called by the pages around writing a batch of values: begin TRUE before, FALSE after.
    virtual void PropPageHook(int begin, int saveAndValidate);
    // Pictures that the stock picture page edits (none in the base).
    // name: the automation name; caption: what the stock page shows the user (the name when empty).
    struct PictureProperty {
        DISPID id;
        QString name;
        QString caption = {};
    };
    virtual QList<PictureProperty> GetPictureProperties() const { return {}; }
    virtual QImage GetPictureProperty(DISPID id) const;
    virtual bool SetPictureProperty(DISPID id, const QImage& picture);
    // Colour properties that the stock colour page edits: BackColor and ForeColor in the base.
    struct ColorProperty {
        DISPID id;
        QString name;
        QString caption = {};
    };
    virtual QList<ColorProperty> GetColorProperties() const;

    // Persistence hooks; the base answers S_OK, IsDirty S_FALSE.
    virtual HRESULT IsDirty() { return S_FALSE; }
    virtual HRESULT InitNew(IStorage*) { return S_OK; }
    virtual HRESULT Load(IStorage*) { return S_OK; }
    virtual HRESULT Save(IStorage*, BOOL) { return S_OK; }
    virtual HRESULT SaveCompleted(IStorage*) { return S_OK; }
    virtual HRESULT HandsOffStorage() { return S_OK; }
    virtual HRESULT PreLoad(IStorage*) { return S_OK; }
    virtual HRESULT PreSave(IStorage*, BOOL) { return S_OK; }

    // Host notices and registry hooks (the base does nothing).
    virtual HRESULT ContainerActivate(BOOL) { return S_OK; }
    virtual BOOL SaveToRegistry(const Platform::Registry::Key&) { return TRUE; }
    virtual BOOL LoadFromRegistry(const Platform::Registry::Key&) { return TRUE; }
    virtual HRESULT GetPropertyPage(GUID, CAUUID*) { return E_NOTIMPL; }
    virtual BOOL DontSerializeOnFont(BOOL) { return TRUE; }

    // The host's ambient locale: the control's language library for it (registered under the
    // control's class id) serves the control's texts from now on. Null when there is none.
    virtual void OnSetClientSite(LCID ambientLocale);
    Platform::Resources::ResourceHandle languageLibrary() const { return m_language; }

    // The control library's record (null: none, and the help file cannot be set).
    virtual CTevControlModule* GetControlModule() const { return nullptr; }
    bool showFontPage() const { return m_bShowFontPage; }
    bool contextMenuEnabled() const { return m_bContextMenu; }

signals:
    // A bound property changed its value (hosts that show it read it again).
    void BoundPropertyChanged(DISPID id);

protected:
    // A new extent before it applies; the control may change it.
    virtual void OnSetExtent(QSize& /*himetric*/) {}
    // Property exchange: extent (unless locked), stock properties, "Font", then the control's own
    // properties in the derived override (which calls this first).
    virtual void DoPropExchange(CPropExchange* px);
    // Back to the defaults: an exchange without records, the control's undo tasks removed, the
    // configuration read again.
    virtual void OnResetState();
    virtual void OnFontChanged();

    // Content drawing, in steps a control may replace.
    virtual void OnDrawContent(CDC& dc, QRect& rc);
    virtual void ODC_DrawBorders(CDC& dc, QRect& rc);
    virtual void ODC_PrepDC(CDC& dc, QRect& rc);
    virtual QPaintDevice* ODC_SetAttribDC(CDC& dc, QRect& rc);
    virtual void ODC_ResetAttribDC(QPaintDevice* previous, CDC& dc, QRect& rc);
    virtual bool ODC_SetupClipRgn(QRegion& rgn, CDC& dc, QRect& rc);
    virtual void ODC_OnDraw(CDC& dc, QRect& rc);
    // The drawing itself; rc in logical units (a screen pixel each, also when printing).
    virtual void OnDraw(CDC& dc, const QRect& rc, const QRect& invalid);
    virtual void PrepareToPrint(CDC& dc, QRect& rc);
    virtual void PrepareToPreview(CDC& dc, QRect& rc);
    virtual void DrawBorders(CDC& dc, QRect& rc);
    virtual void Erase(CDC& dc, const QRect& rc, bool outline);
    // Controls built on standard widgets (child widgets of the control): the children drawn into
    // the painter at rc's corner, and the same at rc's size with the control font.
    virtual void OnSuperclassPaint(CDC& dc, const QRect& rc);
    virtual void DoSuperclassPaintEx(CDC& dc, const QRect& rc);
    // Print range.
    virtual LONG SetCtrlStartRow(CDC& dc, LONG row);
    virtual LONG GetCtrlRemainingLength(CDC& dc, LONG* remaining);
    virtual LONG SetCtrlPrintRange(CDC& dc);
    virtual LONG GetCtrlPrintRange(LONG& first, LONG& last);
    virtual BOOL GetPrintRect(CDC& dc, QRect& rect);

    // Clipboard, drag and drop.
    virtual BOOL CacheData(QMimeData* data, int option) const;
    virtual BOOL DoCopy(int option);
    virtual BOOL DoCut() { return FALSE; }
    virtual BOOL DoPaste() { return FALSE; }
    virtual BOOL DoSelectAll() { return FALSE; }
    virtual Qt::DropAction DoDragDrop(Qt::DropActions actions, int option);
    virtual bool IsImplemented(OcxClipOp op) const { return (m_dwClipOps & op) != 0; }
    virtual BOOL IsEnabled(OcxClipOp op) const;
    virtual Qt::DropAction OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, const QPoint& pt);
    virtual Qt::DropAction OnDragOver(const QMimeData*, Qt::KeyboardModifiers, const QPoint&);
    virtual void OnDragLeave() {}
    virtual BOOL OnDrop(const QMimeData*, Qt::DropAction, const QPoint&) { return FALSE; }
    // -1 lets OnDrop decide.
    virtual int OnDropEx(const QMimeData*, Qt::DropAction, Qt::DropActions, const QPoint&) { return -1; }

    // Context menu: 0 means the control has no menu of its own; LoadContextMenu fills the menu
    // of a nonzero id.
    virtual UINT GetContextMenuID(const QPoint&) const { return 0; }
    virtual bool LoadContextMenu(UINT id, QMenu& menu);
    virtual bool FilterContextMenu(QMenu*) { return true; }
    virtual void DoContainerCommand(UINT id);
    virtual void UpdateContainerCmdUI(CCmdUI* cmdUI);
    // A command of the control's own menu was chosen.
    virtual void OnMenuCommand(UINT) {}
    // Removes item from the menu when the provider does not allow command.
    bool MaybeRemoveItem(QMenu* menu, UINT command, UINT item);
    bool MaybeRemoveItem(QMenu* menu, UINT command, UINT item, TevUtil::CContextMenuParent& parent);

    // Configuration item handlers.
    virtual bool OnCfgUnknown() { return false; }
    virtual bool OnCfgSysColors();
    virtual bool OnCfgInternational() { return false; }
    virtual bool OnCfgHelpfile();
    virtual bool OnCfgSecurity();
    virtual bool OnCfgGLP() { return false; }
    virtual bool OnCfgDefaultFont();
    virtual bool OnCfgOther(UINT) { return false; }

    // Advises the control on the configuration object when one has appeared since the last try,
    // and then reads its security and help-file items, so that security switched on by a
    // configuration object registered after the control was made applies at the next check. The
    // default font is left alone: it is a default for new controls, not for a loaded one.
    void AttachConfiguration();

    // Qt events.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

    TevUtil::CTevTokenMap m_tokenMap;
    BOOL m_bHasSecurity = FALSE;
    DWORD m_dwClipOps = 0;
    bool m_bDefaultFont = true;
    bool m_bConfigRead = false;

private:
    friend class URActive;
    // The implementations of the control's COM interfaces other than IDispatch.
    struct ComInterfaces;
    friend struct ComInterfaces;
    class ConfigSink;

    // The storage side of IPersistStorage: the property stream.
    HRESULT frameworkInitNew(IStorage* storage);
    HRESULT frameworkLoad(IStorage* storage);
    HRESULT frameworkSave(IStorage* storage, BOOL sameAsLoad);
    HRESULT GetHelpFile(char* buffer, UINT size) const;
    HRESULT SetHelpFile(const char* path);
    void applyExtent();
    QFont defaultControlFont();

    // Follows the parent widget, so that its destruction does not take a referenced control along.
    void watchParent();
    void parentDestroyed();

    std::atomic<ULONG> m_refs{0};
    QMetaObject::Connection m_parentWatch;
    std::unique_ptr<ComInterfaces> m_interfaces;
    ComPtr<ConfigSink> m_sink;
    ComPtr<ITevConfig> m_config; // the object the sink is advised on

    TevUtil::CContextMenuParent m_menuParent;
    BOOL m_bContextMenu = TRUE;
    bool m_bShowFontPage = true;
    quint32 m_nExtentLock = 0;
    std::unique_ptr<CPrintHelper> m_pPrintHelper;
    Platform::Resources::ResourceHandle m_language = nullptr;

    bool m_bModified = false;
    QSize m_extent;
    bool m_applyingExtent = false;
    OLE_COLOR m_backColor = 0x80000005; // COLOR_WINDOW
    OLE_COLOR m_foreColor = 0x80000008; // COLOR_WINDOWTEXT
    SHORT m_appearance = 0;
    SHORT m_borderStyle = 0;
    QFont m_font;
};

// A class factory for a control class (creation by class id, OleLoad).
template <class T>
using CTevControlFactory = Platform::Com::ClassFactory<T>;

// Makes controls of class T creatable by clsid in this process, and loadable from storages and
// clipboard copies that name clsid (CoRevokeClassObject ends the creation).
template <class T> HRESULT RegisterControlClass(REFCLSID clsid, DWORD* cookie)
{
    ComPtr<IClassFactory> factory(new CTevControlFactory<T>);
    const HRESULT hr = CoRegisterClassObject(clsid, factory.get(), cookie);
    if (SUCCEEDED(hr))
        RegisterLoadableClass(clsid);
    return hr;
}

} // namespace TevOcx

// CRGModule: the object through which everything outside the report generator reaches it. The
// container creates it at start-up and initialises it as a module; report clients (the container,
// the instrument bar, the modules) register their groups of printable objects and their text
// groups with it; linked text fields ask it for the texts of their fields; the security store asks
// it for its rights tokens. It also holds the report generator's process-wide silent mode.
//
// The report document and the report window's child frame attach themselves through IModPtr; the
// module reaches them only through CRGDocumentSite and CRGFrameSite and holds them weakly, so a
// document or frame that is gone is simply absent for it (each also detaches itself with null).
#pragma once

#include "Container/Interfaces/ITEVReportField.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Report/ReportMaker/ReportClients.h"
#include "Spectro/ModuleFramework/ModuleObject.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFileDialog;

namespace ReportMaker {

class CRGModule;

// The report document as the module reaches it.
class ORVEXA_EXPORT CRGDocumentSite {
public:
    virtual ~CRGDocumentSite();
    // The document as a QObject: the module holds it weakly.
    virtual QObject* SiteObject() = 0;
    // The document's back pointer to the module (null: detached).
    virtual void SetModule(CRGModule* module) = 0;
    // The registered clients' groups, which the document owns.
    virtual CClientGroups& ClientGroups() = 0;
    // The text of own field number `field` (OwnFieldText from the document's facts).
    virtual BOOL GetOwnFieldText(int field, QString* text) = 0;
    // The show-fields option: linked fields show their names while the report is designed.
    virtual BOOL ShowsFieldNames() const = 0;
    virtual BOOL IsPrinting() const = 0;
    virtual BOOL IsPreviewing() const = 0;
    // The report-file test: the document's own path, or a report file on disk.
    virtual BOOL IsReportFile(const QString& path) = 0;
    // Whether the report may close (a modified report asks the user).
    virtual BOOL CanCloseReport() = 0;
    // The first layout view rebuilds its object menus from the registered clients.
    virtual void BuildObjectMenus() = 0;
    // A report shown for a client: the user's report goes aside (FALSE when it cannot), comes back
    // when the output ends, or is forgotten when the other report does not open.
    virtual BOOL KeepUserReport() { return FALSE; }
    virtual void ForgetUserReport() {}
    // While set, another file opens without asking about the user's report (it is kept aside).
    virtual void SetReopening(bool) {}
    // The report's own file; empty when it has none.
    virtual QString ReportPath() const { return {}; }
    // The printing flag, set while a report file is handed to the background printer.
    virtual void SetPrintingFlag(BOOL) {}
};

// One printable item's button for the object tool box.
struct CToolBoxObject {
    GUID itemId;   // the class the button creates
    QString tip;   // status text and tool tip, separated by a line break
    LONG linkKind; // 1 for a client's item
    GUID linkPaneClass;
    GUID clientId;
    const VARIANT* linkValue; // the value new objects take (copied by the tool box)
};

// The report window's child frame as the module reaches it.
class ORVEXA_EXPORT CRGFrameSite {
public:
    virtual ~CRGFrameSite();
    virtual QObject* SiteObject() = 0;
    // Shows or hides the object tool box and the style bar in the main frame.
    virtual void ShowReportBars(BOOL show) = 0;
    // Merges the report window's menus and bars with the container's.
    virtual void SetupContainerMenus() = 0;
    virtual void AddToolBoxSeparator() = 0;
    // Adds a button; answers its command id (30800 plus the button's position).
    virtual UINT AddToolBoxObject(const CToolBoxObject& object) = 0;
    // The tip text of a tool-box command; FALSE when the tool box has no such entry.
    virtual BOOL GetToolBoxTip(UINT commandId, QString* tip) const = 0;
    virtual BOOL IsPrinting() const = 0;
    virtual BOOL IsPreviewing() const = 0;
    // Closes the print preview when it is the frame's active view.
    virtual void ClosePreview() = 0;
    // Before a report is shown for a client: what its end brings back (the window hidden again,
    // the window that is active now).
    virtual void NoteReportShown() {}
    // Runs a command of the report window; FALSE when nothing ran it.
    virtual BOOL RunCommand(UINT) { return FALSE; }
    // The user's close of the report window (it hides).
    virtual void CloseFrame() {}
};

// The report generator's private link to its module object: the document and the child frame
// attach themselves (null detaches).
struct IModPtr : IUnknown {
    static constexpr IID iid = makeGuid("{94D79860-2D82-11D0-BE5E-0800096BBA6E}");
    virtual HRESULT SetDocument(CRGDocumentSite* document) = 0;
    virtual HRESULT SetFrame(CRGFrameSite* frame) = 0;
};

// A named group of text fields that one client offers to linked text fields.
class ORVEXA_EXPORT CTextGroup {
public:
    GUID m_clientId{};
    QString m_groupName;
    Platform::Com::Variant m_fieldNames; // an array of BSTR, the module's own
};

// The rights tokens, by right id.
enum ReportRight : DWORD { RIGHT_PRINT = 0, RIGHT_SAVE_FILE = 1, RIGHT_MODIFY = 2, kReportRightCount = 3 };

// Silent mode: while it is on, the report generator shows no message box or prompt and leaves the
// registry alone. One value for the process, off at load.
ORVEXA_EXPORT bool IsSilentModeOn();

// The twelve clipboard formats that pasted objects are tested against, in their order ("Native",
// "OwnerLink", ... "RichEdit Text and Objects"), as MIME types.
ORVEXA_EXPORT const QStringList& ClipboardFormatTable();

// The client object of a client id: the container's module of that class id, else its extension;
// null when neither is there.
ORVEXA_EXPORT ComPtr<IUnknown> GetClientObject(const GUID& client);

class ORVEXA_EXPORT CRGModule final
    : public Spectrum::CTEVModuleObject<ITEVModule, ITEVReportMaker, IModPtr, ITEVReportFieldClient,
                                        ISecurity, ITEVViewMenuClient, ITEVContainerClient> {
public:
    CRGModule();

    // ITEVModule
    // Registers the own text group.
    HRESULT Initialize(LONG reserved) override;
    HRESULT Activate(BOOL active) override;
    // The status text of a command: the part of its string before the last line break (the whole
    // string when it has none); for a tool-box command without a string, of its tip. Always S_OK.
    HRESULT GetMessageString(UINT commandId, QString* text) override;

    // ITEVReportMaker
    // The names' array moves to the module (the caller's VARIANT is left empty).
    HRESULT AddTextGroup(const GUID* client, const QString* groupName, VARIANT* fieldNames) override;
    HRESULT AddClient(const GUID* client, const QString* groupName, const QString* menuText) override;
    // An empty name starts again; the field names come as a copy that the caller owns. The
    // cursor is shared by every caller.
    HRESULT GetNextTextGroup(GUID* client, QString* groupName, VARIANT* fieldNames) override;
    HRESULT GetFileType(QString* extension, QString* filter) override;
    // Without a document, the file is tested on disk.
    HRESULT IsReportFile(const QString* path) override;
    HRESULT BrowseReport(QWidget* parent, QString* path) override;
    HRESULT Reserved1(LONG) override { return S_OK; }
    HRESULT ShowReport(const QString* path) override;
    HRESULT Reserved2(LONG) override { return E_NOTIMPL; }
    // A relinked copy of the report file goes to the background printer ("Tessarin.BackgroundPrint",
    // which prints and deletes it); E_ACCESSDENIED without the "Print" right while security is on.
    HRESULT PrintReport(const QString* path, LONG unused) override;
    // Both name lists move to the item (the caller's VARIANTs are left empty); the link value
    // stays the caller's (the tool box keeps a copy).
    HRESULT AddPrintableItem(const GUID* client, const GUID* itemId, const QString* prompt,
                             VARIANT* firstNames, VARIANT* secondNames, VARIANT* linkValue, LONG kind,
                             const GUID* linkPaneClass, const QString* menuText) override;
    HRESULT Reserved3(LONG) override { return S_OK; }
    HRESULT OpenReportFile(const QString* path) override;
    HRESULT EnableObjectMenu(BOOL enable) override;
    HRESULT IsSilentMode() override;
    HRESULT SetSilentMode(BOOL on) override;
    BOOL IsBusy() override;

    // IModPtr
    HRESULT SetDocument(CRGDocumentSite* document) override;
    HRESULT SetFrame(CRGFrameSite* frame) override;

    // ITEVReportFieldClient
    HRESULT GetFieldText(const GUID* client, const QString* groupName, const QString* fieldName,
                         QString* text, LONG* state) override;

    // ITEVViewMenuClient
    HRESULT SetupContainerMenus(LONG reserved) override;

    // ITEVContainerClient
    HRESULT CanClose(BOOL* canClose) override;

    // The rights predicates: TRUE while security is off, else the token's enabled flag.
    BOOL MayPrint() const { return mayDo(RIGHT_PRINT); }
    BOOL MaySave() const { return mayDo(RIGHT_SAVE_FILE); }
    BOOL MayModify() const { return mayDo(RIGHT_MODIFY); }
    BOOL IsSecurityEnabled() const { return m_bSecurityEnabled; }
    BOOL IsGLPCompliant() const { return m_bGLPCompliant; }

    // The attached document and frame; null when none is attached or it is gone.
    CRGDocumentSite* document() const { return m_documents.Latest(); }
    CRGFrameSite* frame() const { return m_frames.Latest(); }
    const std::vector<std::unique_ptr<CTextGroup>>& textGroups() const { return m_textGroups; }

    // Runs the browse dialog and answers its result (tests answer instead of the user).
    using FileDialogRunner = std::function<int(QFileDialog& dialog)>;
    void SetFileDialogRunner(FileDialogRunner runner) { m_runFileDialog = std::move(runner); }

private:
    ~CRGModule() override;
    BOOL mayDo(DWORD right) const;
    // A message box of the module (none in silent mode); %s becomes the argument.
    void message(UINT id, const QString& argument = {}, const QString& second = {}) const;
    // The line "... printed by ... at ... on ..." in the container's output window.
    void writePrintedLine(const QString& path) const;

    BOOL m_bSecurityEnabled = FALSE;
    BOOL m_bGLPCompliant = FALSE;
    Spectrum::CModuleLinks<CRGFrameSite> m_frames;
    Spectrum::CModuleLinks<CRGDocumentSite> m_documents;
    std::vector<std::unique_ptr<CTextGroup>> m_textGroups;
    QHash<QString, int> m_ownFields; // own field name -> field number
    FileDialogRunner m_runFileDialog;
};

} // namespace ReportMaker

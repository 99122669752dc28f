// CSpectrumModule: the object through which the container loads the spectrum module. It adds the
// module's document template, answers its name and icons, shows the frame's bars when the module
// becomes active, asks the document before the container closes, and keeps the module's rights
// tokens for the security store. The document and the frame register with it (ISpcModPtr); it
// holds them weakly, so a closed window or document is simply gone for it and the one registered
// before takes its place.
#pragma once

#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MeasuringModule.h"
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"

#include <QPointer>

#include <functional>

namespace Spectrum {

class CSpectrumChildFrame;
class CLoadFromFileDlg;
class CResolveLinks;

// The module's automation interface: no members of its own.
struct ISpectrumModule : IDispatch {
    static constexpr IID iid = makeGuid("{24EC9628-1CFE-11D0-BFE1-080009A418EF}");
    using Base = IDispatch;
};

// The module's rights, by right id.
enum ModuleRight : UINT {
    RIGHT_FILE_PROPERTIES = 0,
    RIGHT_SAVE_FILE,
    RIGHT_LOAD_FILE,
    RIGHT_PRINT_REPORT,
    RIGHT_EDIT_METHOD,
    RIGHT_EDIT_SETTINGS,
    RIGHT_DATA_LIST,
    RIGHT_PEAK_FINDER,
    RIGHT_POINT_FINDER,
    RIGHT_PEAK_AREA,
    RIGHT_MANIPULATOR,
    RIGHT_SPLICER,
    RIGHT_AUTO_ZERO,
    RIGHT_BASELINE,
    RIGHT_GOTO_WAVELENGTH,
    RIGHT_ACQUIRE,
    RIGHT_PROPERTIES,
    kModuleRightCount
};

class ORVEXA_EXPORT CSpectrumModule final
    : public CMeasuringModuleObject<CSpectrumDoc, CSpectrumChildFrame, ITEVModule, ISecurity, ISpectrumModule,
                                    ISpcModPtr, ITEVContainerClient, ITEVReportMakerClient> {
public:
    CSpectrumModule();

    // ISpcModPtr
    HRESULT SetDocument(CSpectrumDoc* document) override;
    HRESULT SetFrame(CSpectrumChildFrame* frame) override;

    // ITEVReportMakerClient: report objects filled from the registered document's data.
    // LinkObject answers S_OK when every link step succeeded, else S_FALSE (also for a list of no
    // array).
    HRESULT LinkObject(IUnknown** object, VARIANT* links, VARIANT* copy) override;
    HRESULT LoadLinkFromFile(IUnknown** report) override;
    // Runs the load-from-file dialog and answers its result (tests answer instead of the user).
    using LoadFromFileRunner = std::function<int(CLoadFromFileDlg&)>;
    void SetLoadFromFileRunner(LoadFromFileRunner runner) { m_loadFromFileRunner = std::move(runner); }
    // Runs the view-links sheet (tests look at it instead of the user).
    using ResolveLinksRunner = std::function<int(CResolveLinks&)>;
    void SetResolveLinksRunner(ResolveLinksRunner runner) { m_resolveLinksRunner = std::move(runner); }
    // The interface carries no link text: its fields take the active data set's.
    HRESULT GetFieldText(LONG field, const char* name, QString* text) override;
    // A field's text for the data set a link's display text names (UTF-8 texts).
    HRESULT GetFieldText(LONG field, const char* name, const char* link, QString* text);
    // links: the report object's control class id (const CLSID*).
    HRESULT ResolveLinks(void* links) override;
    HRESULT InitObject(IUnknown** object) override;
    HRESULT ReleaseObject(IUnknown** object) override;
    HRESULT RefreshObject(IUnknown** object, VARIANT* links) override;
    HRESULT GetLinkDescription(const CLSID* control, VARIANT* links) override;

    // The report object's state from the pane (or graph) that shows name; link kind picks the
    // graph (1: the single graph, else the overlay graph). FALSE when something could not be
    // copied; an object of another class gets nothing and the answer is TRUE.
    BOOL CopyPaneState(const QString& name, IUnknown* object, int kind);
    BOOL LinkMethod(IUnknown* object, const QString& link);
    BOOL LinkHistory(IUnknown* object, const QString& link);
    BOOL LinkSummary(IUnknown* object, const QString& link);
    BOOL LinkLegend(IUnknown* object, const QStringList& links);
    BOOL RefreshLinks(VARIANT* links);
    // Loads a data set of a file on disk into the report object (report: its IUnknown**).
    HRESULT LoadDataSetLink(const QString& path, const QString& storage, const QString& dataSet,
                            IUnknown** target);
    // Whether the data-list truncation warning is still shown.
    BOOL WarnsTruncation() const { return m_bWarnTruncation; }

    // The last frame registered that is still there; null when none is.
    CSpectrumChildFrame* frame() const { return qobject_cast<CSpectrumChildFrame*>(latestFrame()); }

private:
    ~CSpectrumModule() override;
    BOOL CanCloseDocument(CSpectrumDoc& doc) const override { return doc.GetSaving().CanClose(); }
    // The registered document's resolution of a link key (by key, or by display text).
    BOOL resolveLink(const QString& link, QStringList& names, int* kind, BOOL byKey) const;

    BOOL m_bWarnTruncation = TRUE;
    LoadFromFileRunner m_loadFromFileRunner;
    ResolveLinksRunner m_resolveLinksRunner;
};

// The module's document template (the spectrum files it claims).
class ORVEXA_EXPORT CSpectrumDocTemplate : public CTEVMultiDocTemplate {
    Q_OBJECT
public:
    CSpectrumDocTemplate(Platform::Resources::ResourceHandle module, UINT resourceId,
                         DocumentFactory document, FrameFactory frame, ViewFactory view,
                         const MenuFactory& menu = {});
    // 5 (the open document of that path), 4 for the module's own extensions, 3 for anything else.
    Confidence MatchDocType(const QString& path, TevUI::CDocument*& match) const override;
};

// Makes the template with the module's document, frame, view and menu.
ORVEXA_EXPORT CSpectrumDocTemplate* CreateSpectrumDocTemplate();

} // namespace Spectrum

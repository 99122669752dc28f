// CKineticsModule: the object through which the container loads the kinetics module. It adds the
// module's document template, answers its name and icons, shows the frame's bars when the module
// becomes active, asks the document before the container closes, and keeps the module's 21
// rights tokens for the security store. The document and the frame announce themselves
// (IKineModPtr); it holds them weakly and serves the last one announced that is still there, so
// a closed window or document is simply gone for it and the one announced before takes its place.
//
// CKinDocTemplate: the kinetics document template; it offers to open any file (the document
// refuses the types it cannot read).
#pragma once

#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Graphs/CustomGraph.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MeasuringModule.h"

namespace Kinetics {

class CKineChildFrame;
class CLoadFromFileDlg;

// The module's automation interface: no members of its own.
struct IKineticsModule : IDispatch {
    static constexpr IID iid = makeGuid("{C1DD3560-C7CC-11D0-A3FD-0800099F5878}");
    using Base = IDispatch;
};

class CKineticsModule final
    : public Spectrum::CMeasuringModuleObject<CKineticsDoc, CKineChildFrame, ITEVModule, ISecurity,
                                              IKineticsModule, IKineModPtr, ITEVContainerClient,
                                              ITEVReportMakerClient> {
public:
    static constexpr int kRightCount = 21;

    CKineticsModule();

    // IKineModPtr
    HRESULT SetCurrentDocument(CKineticsDoc* document) override;
    HRESULT SetChildFrame(QWidget* frame) override;

    // ITEVReportMakerClient: report objects filled with the current document's data through the
    // link records. LinkObject answers S_OK when linked, else S_FALSE.
    HRESULT LinkObject(IUnknown** object, VARIANT* links, VARIANT* copy) override;
    HRESULT LoadLinkFromFile(IUnknown** report) override;
    // The report generator asks only for the fields of the module's one text group.
    HRESULT GetFieldText(LONG field, const char* name, QString* text) override;
    // A field of a text group: S_FALSE, text untouched, for a group other than "Kinetics".
    HRESULT GetFieldText(const QString& group, const QString& field, QString* text) const;
    HRESULT ResolveLinks(void* links) override;
    HRESULT InitObject(IUnknown** object) override;
    HRESULT ReleaseObject(IUnknown** object) override;
    HRESULT RefreshObject(IUnknown** object, VARIANT* links) override;
    HRESULT GetLinkDescription(const CLSID* control, VARIANT* links) override;
    // Links the object to a data set the module loaded from a file (time courses, or enzyme data of
    // the type 0 to 2): the record of the object's kind fills it. FALSE without a current document,
    // for a kind that takes no such data, or when the fill failed.
    BOOL LinkLoadedDataSet(IUnknown* object, const QString& name, CKineDataBase* dataSet);
    BOOL LinkLoadedEnzymeDataSet(IUnknown* object, const QString& name, int type, CKineDataBase* dataSet);
    // How LoadLinkFromFile runs its dialog (modally by default); for tests. The answer is the
    // dialog's.
    using LoadFromFileRunner = std::function<int(CLoadFromFileDlg&)>;
    void SetLoadFromFileRunner(LoadFromFileRunner runner) { m_loadFromFileRunner = std::move(runner); }
    // The data sets loaded for report objects, which keep using them.
    size_t LoadedDataSetCount() const { return m_loaded.size(); }
    // Whether the data list's truncation note is still shown.
    bool WarnsTruncation() const { return m_bWarnTruncation; }

    // The last frame announced that is still there; null when none is.
    CKineChildFrame* frame() const;

private:
    ~CKineticsModule() override;
    BOOL CanCloseDocument(CKineticsDoc& doc) const override { return doc.CanCloseDocument(); }
    // Entries that report objects still show after their link record is gone.
    std::vector<std::unique_ptr<CGraphDataInfo>> m_owned;
    // The data sets loaded for report objects. They stay for the module's lifetime: a report
    // object may hold on to a data set's arrays as long as it lives.
    std::vector<std::unique_ptr<CKineDataBase>> m_loaded;
    LoadFromFileRunner m_loadFromFileRunner;
    bool m_bWarnTruncation = true;
};

// The rows of the "View Links" sheet for a report object's class: each link of the kind's table
// and the data set it stands for, in the document's name format (a blank where nothing resolves).
void ResolveLinksTable(CKineticsDoc& doc, REFCLSID control, QStringList& descriptions, QStringList& names);

class CKinDocTemplate : public Spectrum::CTEVMultiDocTemplate {
    Q_OBJECT
public:
    using CTEVMultiDocTemplate::CTEVMultiDocTemplate;
    // 5 with the open document of that path, 4 for the module's own extensions, 3 for any other.
    Confidence MatchDocType(const QString& path, TevUI::CDocument*& match) const override;
};

// The template with the module's document, frame, view and menu.
CKinDocTemplate* CreateKineticsDocTemplate();

} // namespace Kinetics

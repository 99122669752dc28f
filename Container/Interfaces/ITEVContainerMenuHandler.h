// The commands that the container owns although they appear in every module's menus. Each
// command has its update; every method answers S_OK.
#pragma once

#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/TEVCommandIds.h"
#include "Platform/Com/Unknown.h"

// Command ids of the container's own commands.
constexpr UINT ID_TEV_EDIT_SECURITY = 30053;
// The numbers follow neither the order nor the count of the handler's methods: 30061 to 30063 go
// with its first three pairs, but 30058 with the fourth and 30053 with the seventh. A method can't
// be computed from an id, so each id needs its own mapping.
constexpr UINT ID_TEV_VIEW_OUTPUT_WINDOW = 30057;
constexpr UINT ID_TEV_EDIT_OPTIONS = 30058;
constexpr UINT ID_TEV_VIEW_INSTRUMENT_BAR = 30060;
constexpr UINT ID_TEV_INSTRUMENT_ADD = 30061;
constexpr UINT ID_TEV_INSTRUMENT_REMOVE = 30062;
constexpr UINT ID_TEV_INSTRUMENT_CONFIGURE = 30063;
// This id and the next two are aliases of TEVCommand values, so a change there carries over to
// them.
constexpr UINT ID_TEV_LOG_OUT = TEVCommand::ID_APP_LOG_OUT;
constexpr UINT ID_TEV_VIEW_TOOLBAR = TEVCommand::ID_VIEW_TOOLBAR;
constexpr UINT ID_TEV_VIEW_STATUS_BAR = TEVCommand::ID_VIEW_STATUS_BAR;

// Methods stand in pairs, command then update: counting its own methods from 0, OnEditOptions is 6
// and OnUpdateEditOptions 7. Callers and implementers must be built with the same order, since
// inserting or moving a method shifts the virtual slots behind it under an unchanged iid.
struct ITEVContainerMenuHandler : IUnknown {
    static constexpr IID iid = makeGuid("{9A63B561-C630-11D0-BFE1-080009A418EF}");
    virtual HRESULT OnInstrumentAdd() = 0;
    // As the result is S_OK in any case, an update can convey the command's state only through
    // cmdUI.
    virtual HRESULT OnUpdateInstrumentAdd(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnInstrumentRemove() = 0;
    virtual HRESULT OnUpdateInstrumentRemove(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnInstrumentConfigure() = 0;
    virtual HRESULT OnUpdateInstrumentConfigure(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnEditOptions() = 0;
    virtual HRESULT OnUpdateEditOptions(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnEditUndo() = 0;
    virtual HRESULT OnUpdateEditUndo(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnEditRedo() = 0;
    virtual HRESULT OnUpdateEditRedo(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnEditSecurity() = 0;
    virtual HRESULT OnUpdateEditSecurity(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnFileNew() = 0;
    virtual HRESULT OnUpdateFileNew(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnRestart() = 0;
    virtual HRESULT OnUpdateRestart(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnViewToolBar() = 0;
    virtual HRESULT OnUpdateViewToolBar(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnViewStatusBar() = 0;
    virtual HRESULT OnUpdateViewStatusBar(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnViewOutputWindow() = 0;
    virtual HRESULT OnUpdateViewOutputWindow(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnViewInstrumentBar() = 0;
    virtual HRESULT OnUpdateViewInstrumentBar(CCmdUI* cmdUI) = 0;
    // The reserved pairs are pure virtual too, so a concrete handler has to define all four
    // methods.
    virtual HRESULT OnReserved1() = 0;
    virtual HRESULT OnUpdateReserved1(CCmdUI* cmdUI) = 0;
    virtual HRESULT OnReserved2() = 0;
    virtual HRESULT OnUpdateReserved2(CCmdUI* cmdUI) = 0;
};

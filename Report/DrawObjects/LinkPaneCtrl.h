// CDefaultLinkPaneCtrl: the link pane of a report object whose module names none of its own.
// Invisible at run time; the layout view hands it the object's place on the page (ITEVOCXLink)
// and shows its "Position" page, and carries out what its events report. A built-in object has
// no client link, so the link information is kept and not shown.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Report/DrawObjects/IDrawObjects.h"

#include <memory>

namespace DrawObjects {

class ORVEXA_EXPORT CDefaultLinkPaneCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CDefaultLinkPaneCtrl();
    ~CDefaultLinkPaneCtrl() override;

    // Registers the control and its page for creation by class id in this process (once).
    static void registerClass();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    using DispatchTable = TevOcx::DispatchTable<CDefaultLinkPaneCtrl>;
    static const DispatchTable& dispatchTable();

    // Automation members. Outside a page's batch, each change of a value raises its event; within
    // one, the batch's changes raise one event each at its end.
    BOOL GetPrintEvery() { return m_printEvery; }
    void SetPrintEvery(BOOL on);
    double GetLeft() { return m_left; }
    void SetLeft(double v) { setPosition(m_left, v); }
    double GetTop() { return m_top; }
    void SetTop(double v) { setPosition(m_top, v); }
    double GetWidth() { return m_width; }
    void SetWidth(double v) { setPosition(m_width, v); }
    double GetHeight() { return m_height; }
    void SetHeight(double v) { setPosition(m_height, v); }
    LONG GetUnits() { return m_units; }
    BOOL GetSizeMoveEnabled() { return m_sizeMoveEnabled; }
    double GetPageWidth() { return m_pageWidth; }
    double GetPageHeight() { return m_pageHeight; }
    // "in" or "mm".
    QString unitName() const;

    // ITEVOCXLink.
    HRESULT SetLinkInfo(VARIANT* identifiers, VARIANT* texts, VARIANT* selected, VARIANT* include,
                        LONG maximum);
    HRESULT UpdateLink(BOOL allPages, LONG units, double left, double top, double width, double height,
                       double pageWidth, double pageHeight);
    HRESULT SetFieldClient(IUnknown* client);
    HRESULT EnableSizeMove(BOOL enabled);
    IUnknown* fieldClient() const { return m_client.get(); }

    CLSID GetControlClassID() const override { return CLSID_DefaultLinkPane; }
    void GetSecureObjectName(QString& name) const override { name = drawObjectsString(IDS_LINK_PANE); }
    void PropPageHook(int begin, int saveAndValidate) override;

signals:
    // The link pane's events, by the names, ids (EVENTID_*) and parameters of every link pane.
    void printEveryChanged(BOOL printEvery);
    void sizeChanged(double top, double left, double height, double width);
    void dataFileLink();               // declared for hosts; never raised
    void fontChanged(IDispatch* font); // declared for hosts; never raised (the object has its own)
    void resolveLinks();               // declared for hosts; never raised
    void printLinkSelectedChanged(const VARIANT& selected, const VARIANT& optional); // never raised

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    const GUID* const* GetRawPropPageIDs() const override;

private:
    class LinkPart;

    void setPosition(double& field, double value);
    void raisePending();

    BOOL m_printEvery = FALSE;
    LONG m_units = 0;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    double m_pageWidth = 0, m_pageHeight = 0;
    BOOL m_sizeMoveEnabled = TRUE;
    Platform::Com::Variant m_identifiers, m_texts, m_selected, m_include;
    LONG m_maximum = -1;
    ComPtr<IUnknown> m_client;
    int m_batch = 0;
    bool m_printEveryPending = false;
    bool m_sizePending = false;
    std::unique_ptr<LinkPart> m_link;
};

} // namespace DrawObjects

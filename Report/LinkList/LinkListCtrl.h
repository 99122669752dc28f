// CLinkListCtrl: the link pane of a report object. Invisible at run time; the report generator's
// layout view hands it the object's place on the page and the links its module offers
// (ITEVOCXLink), shows its two pages, and carries out what its events report.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/ITEVReportField.h"
#include "Report/LinkList/ILinkList.h"

#include <memory>

namespace LinkList {

class ORVEXA_EXPORT CLinkListCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    CLinkListCtrl();
    ~CLinkListCtrl() override;

    // Registers the control and its pages for creation by class id in this process (once).
    static void registerClass();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    using DispatchTable = TevOcx::DispatchTable<CLinkListCtrl>;
    static const DispatchTable& dispatchTable();

    // Automation members.
    BOOL GetPrintEvery() { return m_printEvery; }
    void SetPrintEvery(BOOL on);
    BOOL GetIncludeSettings() { return m_includeSettings; }
    void SetIncludeSettings(BOOL on);
    // A copy of the selected links (empty, or an array of strings).
    Platform::Com::Variant GetSelList() const { return m_selected; }
    // Copies value (a by-reference one dereferenced) into the selected links.
    void SetSelList(const VARIANT& value);
    double GetHeight() { return m_height; }
    void SetHeight(double v) { setPosition(DISPID_HEIGHT, m_height, v); }
    double GetLeft() { return m_left; }
    void SetLeft(double v) { setPosition(DISPID_LEFT, m_left, v); }
    double GetTop() { return m_top; }
    void SetTop(double v) { setPosition(DISPID_TOP, m_top, v); }
    double GetWidth() { return m_width; }
    void SetWidth(double v) { setPosition(DISPID_WIDTH, m_width, v); }
    SHORT GetMeasMode() { return m_units; }
    void SetMeasMode(SHORT units);
    BOOL GetSizeMoveEnabled() const { return m_sizeMoveEnabled; }
    double GetPageWidth() const { return m_pageWidth; }
    double GetPageHeight() const { return m_pageHeight; }
    void AboutBox();

    // ITEVOCXLink.
    HRESULT SetLinkInfo(VARIANT* identifiers, VARIANT* texts, VARIANT* selected, VARIANT* include,
                        LONG maximum);
    HRESULT UpdateLink(BOOL allPages, LONG units, double left, double top, double width, double height,
                       double pageWidth, double pageHeight);
    HRESULT EnableSizeMove(BOOL enabled);

    // What the links page shows.
    QStringList linkIdentifiers() const;
    QStringList linkTexts() const;
    QStringList selectedLinks() const;
    LONG maximumLinks() const { return m_maximum; }
    bool includeOffered() const { return m_includeOffered; }
    // The page's buttons.
    void RaiseDataFileLink() { emit dataFileLink(); }
    void RaiseResolveLinks() { emit resolveLinks(); }

    // The control's text of an id: its language library's, else the built-in one.
    QString text(UINT id) const;

    CLSID GetControlClassID() const override { return CLSID_LinkListCtrl; }
    void GetSecureObjectName(QString& name) const override { name = text(IDS_SECURE_NAME); }

signals:
    void printEveryChanged(BOOL printEvery);
    void sizeChanged(double top, double left, double height, double width);
    void dataFileLink();
    void fontChanged(IDispatch* font); // declared for hosts; never raised
    void resolveLinks();
    // selected: the selected links; optional: VT_BOOL of IncludeSettings when offered, else empty.
    void printLinkSelectedChanged(const VARIANT& selected, const VARIANT& optional);

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    const GUID* const* GetRawPropPageIDs() const override;

private:
    class LinkPart;

    void setPosition(DISPID id, double& field, double value);
    void raiseSelectionChanged();

    BOOL m_printEvery = FALSE;
    Platform::Com::Variant m_selected;
    bool m_includeOffered = false;
    BOOL m_includeSettings = FALSE;
    LONG m_maximum = -1;
    Platform::Com::Variant m_identifiers;
    Platform::Com::Variant m_texts;
    SHORT m_units = 0;
    double m_width = 0, m_height = 0, m_left = 0, m_top = 0;
    double m_pageWidth = 0, m_pageHeight = 0;
    bool m_updating = false;
    BOOL m_sizeMoveEnabled = TRUE;
    std::unique_ptr<LinkPart> m_link;
};

} // namespace LinkList

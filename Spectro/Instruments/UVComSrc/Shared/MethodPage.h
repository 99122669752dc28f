// CMethodPage: the base of the drivers' property pages that measurement modules embed in their
// method sheets (the instrument page and the attachment page). Hosts reach it through its COM face: ITEVMethodText (the page's settings as method text),
// ISpectroInstrumentPage (the editable flag) and ISpectroInstrumentPageWidget (the widget).
//
// The driver object owns the page. One page is shown by one host sheet after another: it opens afresh (OpenPage) in each sheet,
// and the editable flag takes effect at that opening.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Container/Interfaces/ISpectroInstrument.h"
#include "Container/Interfaces/ITEVMethodText.h"

#include <QPointer>

namespace UVCom {

class CMethodPage : public CCSHelpPPG {
    Q_OBJECT
public:
    explicit CMethodPage(UINT templateId);
    ~CMethodPage() override;

    // The page object as hosts reach it.
    IUnknown* unknown();
    IUnknown* GetControllingUnknown() override { return unknown(); }

    // ITEVMethodText
    HRESULT GetTitle(char* buffer, int size);
    HRESULT GetText(VARIANT* table);
    virtual QString title() const = 0;
    virtual MethodText::Rows textRows() const = 0;
    // ISpectroInstrumentPage
    bool editable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Fills the page from the driver object.
    virtual void OpenPage() = 0;
    // Whether the page was opened in the sheet that shows it now (only then has it values to give).
    bool openedHere() const;

private:
    class PageObject;
    void open();

    PageObject* m_object;
    bool m_editable = true;
    bool m_opened = false;
    QPointer<QWidget> m_openedIn;
};

} // namespace UVCom

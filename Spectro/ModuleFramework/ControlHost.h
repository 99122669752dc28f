// CControlHost: how a wrapper window creates, sites and holds one of the suite's controls and
// calls it by dispatch id. The wrapper owns one and keeps its own members; the host either
// creates the control by class id and sites its window in the wrapper (Create), or holds a
// control object made elsewhere, e.g. one embedded in a report (Attach), with no window.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"
#include "Platform/Com/Guid.h"

#include <QRect>
#include <QString>

#include <initializer_list>

class QWidget;

namespace Spectrum {

class ORVEXA_EXPORT CControlHost {
public:
    explicit CControlHost(REFCLSID clsid) : m_clsid(clsid) {}
    CControlHost(const CControlHost&) = delete;
    CControlHost& operator=(const CControlHost&) = delete;

    REFCLSID ClassId() const { return m_clsid; }

    // Creates the control (no persisted state) and sites its window filling wrapper, which becomes
    // parent's child at rect with the control id (objectName windowName when given); shown when
    // style has WS_VISIBLE (0x10000000). FALSE when a control is held already, or when it cannot
    // be made or has no window: CreateResult() then says why (REGDB_E_CLASSNOTREG: the class is
    // not installed; E_NOINTERFACE: no dispatch interface or no window).
    BOOL Create(QWidget* wrapper, const QString& windowName, DWORD style, const QRect& rect, QWidget* parent,
                UINT id);
    HRESULT CreateResult() const { return m_createResult; }

    // Holds an existing control object: FALSE for null, when a control is held already or the
    // object has no dispatch interface.
    BOOL Attach(IUnknown* control);
    // Lets an attached object go (it lives on with its other holders); a created control stays.
    void Detach();
    bool IsAttached() const { return m_attached; }

    // The control object; null before Create or Attach.
    IDispatch* Control() const { return m_control.get(); }
    // The control's own window (null when attached or not created).
    QWidget* Window() const { return m_window; }

    // The dispatch call, arguments in their order; result may be null.
    HRESULT Invoke(DISPID member, WORD flags, std::initializer_list<const VARIANT*> args,
                   VARIANT* result) const;
    // A method whose BOOL answer is returned: FALSE without a control or when the call fails; an
    // answer without a value counts as emptyAnswer.
    BOOL Call(DISPID member, std::initializer_list<const VARIANT*> args, BOOL emptyAnswer = TRUE) const;

private:
    CLSID m_clsid;
    ComPtr<IDispatch> m_control;
    QWidget* m_window = nullptr;
    HRESULT m_createResult = S_OK;
    bool m_attached = false;
};

} // namespace Spectrum

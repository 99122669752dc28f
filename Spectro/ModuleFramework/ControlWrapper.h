// CControlWrapper: the window through which a measurement module holds one of the suite's controls
// and calls it by dispatch id. A wrapper either creates its control by class id as a child window
// (Create) or is put over a control object made elsewhere, e.g. one embedded in a report
// (AttachControl): then it has no window of its own and only forwards calls. User settings travel
// through the control's IOcxRegistrySettings with an open registry key.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"
#include "Platform/Com/Guid.h"
#include "Spectro/ModuleFramework/ControlHost.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <initializer_list>

namespace Platform::Registry {
class Key;
}

namespace Spectrum {

// A dispatch argument of the controls' 16-bit integer type (VT_I2).
ORVEXA_EXPORT Platform::Com::Variant ShortVariant(short value);

// The window styles that Create honours.
inline constexpr DWORD kStyleVisible = 0x10000000; // WS_VISIBLE

class ORVEXA_EXPORT CControlWrapper : public QWidget {
    Q_OBJECT
public:
    explicit CControlWrapper(REFCLSID clsid, QWidget* parent = nullptr);
    ~CControlWrapper() override;

    REFCLSID GetControlClassID() const { return m_host.ClassId(); }

    // Creates the control (no persisted state) filling this window, which becomes parent's child
    // at rect with the control id (objectName windowName when given); shown with WS_VISIBLE.
    // FALSE when the control cannot be made or has no window; CreateResult() then says why
    // (REGDB_E_CLASSNOTREG: the class is not installed).
    BOOL Create(const QString& windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);
    HRESULT CreateResult() const { return m_host.CreateResult(); }

    // Attaches an existing control object: FALSE for null, when a control is held already or the
    // object has no dispatch interface.
    BOOL AttachControl(IUnknown* control);
    // Forgets an attached control (the object itself lives on with its other holders).
    void DetachControl();
    bool IsAttached() const { return m_host.IsAttached(); }

    // The control object; null before Create or AttachControl.
    IUnknown* GetControlUnknown() const { return m_host.Control(); }
    // The control's own window (null when attached or not created).
    QWidget* GetControlWindow() const { return m_host.Window(); }

    // The control's user settings under key (its IOcxRegistrySettings); FALSE without a control,
    // without the interface, or when it read (wrote) nothing.
    BOOL LoadFromRegistry(const Platform::Registry::Key& key);
    BOOL SaveToRegistry(const Platform::Registry::Key& key);

protected:
    // The dispatch call, arguments in their order; result may be null.
    HRESULT invoke(DISPID member, WORD flags, std::initializer_list<const VARIANT*> args, VARIANT* result);
    // A method whose BOOL answer is returned (FALSE without a control or when the call fails; an
    // empty answer counts as TRUE).
    BOOL call(DISPID member, std::initializer_list<const VARIANT*> args);
    // A method whose answer is a status code: the call's own failure, S_OK for an empty answer,
    // else the answer as a number (E_UNEXPECTED when it is none); DISP_E_MEMBERNOTFOUND for
    // member 0, a member the control's kind does not have.
    SCODE scode(DISPID member, std::initializer_list<const VARIANT*> args);
    void put(DISPID member, const VARIANT& value);
    LONG getLong(DISPID member);
    // A method (name, IUnknown** out) → BOOL: the control's object of a data set.
    BOOL callForObject(DISPID member, const QString& name, IUnknown** out);
    // Called when a control was created or attached (and with null when it goes).
    virtual void OnControlChanged() {}

private:
    CControlHost m_host;
};

} // namespace Spectrum

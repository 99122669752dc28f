// What the container asks of the modules it hosts (spectrum, photometric, kinetics and the report
// generator), and the container event that it sends to their child frames.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Events/EventTypes.h"
#include "Platform/Resources/Resources.h"

#include <QEvent>
#include <QString>

class QIcon;

struct ITEVModule : IUnknown {
    static constexpr IID iid = makeGuid("{9C6D7D80-1C5A-11D0-9222-0800096BCA1F}");
    // The module's current resources and its 16x16 and 32x32 icons (null icons when it has none).
    virtual HRESULT GetIcons(Platform::Resources::ResourceHandle* resources, QIcon* small, QIcon* large) = 0;
    // The module adds its document template to the application object here. The container passes 0.
    virtual HRESULT Initialize(LONG reserved) = 0;
    // The module's window became active (TRUE) or inactive: it sets up or takes down its bars.
    virtual HRESULT Activate(BOOL active) = 0;
    // The status-bar prompt of one of the module's commands; E_NOTIMPL when it has none.
    virtual HRESULT GetMessageString(UINT commandId, QString* text) = 0;
    virtual HRESULT GetName(QString* name) = 0;
};

// Asked of modules, the report generator and extensions before the container closes.
struct ITEVContainerClient : IUnknown {
    static constexpr IID iid = makeGuid("{28031C41-39A3-11D1-BFE1-080009A418EF}");
    // The caller presets canClose to TRUE and reads it only after S_OK.
    virtual HRESULT CanClose(BOOL* canClose) = 0;
};

// The report generator merges its menus and bars with the container's.
struct ITEVViewMenuClient : IUnknown {
    static constexpr IID iid = makeGuid("{3834BE70-3504-11D1-B0E5-080009EF9DFA}");
    // The container passes 0.
    virtual HRESULT SetupContainerMenus(LONG reserved) = 0;
};

// The container event: sent (synchronously) to the child frames of the modules and the report
// generator. Its type is registered once for the process, whichever library asks first.
inline const QEvent::Type TEV_CONTAINER_EVENT = Platform::Events::registeredEventType("TEV:ContainerEvent");

// Event codes.
constexpr int TEV_EVENT_AUTOSAVE = 1;           // data empty
constexpr int TEV_EVENT_INSTRUMENT_CHANGED = 3; // data empty
constexpr int TEV_EVENT_SETTING_CHANGED = 4;    // data: the section name as a string
constexpr int TEV_EVENT_DEVICE_MODE_CHANGED = 5; // data: the device name as a string
constexpr int TEV_EVENT_INSTRUMENT_UPDATED = 7; // data empty

class TEVContainerEvent : public QEvent {
public:
    // data belongs to the sender for the duration of the call.
    TEVContainerEvent(int code, VARIANT* data) : QEvent(TEV_CONTAINER_EVENT), m_code(code), m_data(data) {}
    int code() const { return m_code; }
    VARIANT* data() const { return m_data; }

private:
    int m_code;
    VARIANT* m_data;
};

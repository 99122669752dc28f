// CTEVLegend: the window of the suite's legend control and the module's calls into it through
// its dispatch ids. The control's ItemDblClick and ItemChecked events come out as this window's
// signals. CDTEVLegend is its attachable form, put over a legend object that a report holds.
#pragma once

#include "Platform/Com/Automation.h"
#include "Platform/Com/Guid.h"
#include "Spectro/ModuleFramework/ControlHost.h"

#include <QRect>
#include <QWidget>

#include <initializer_list>

namespace Spectrum {

inline constexpr CLSID CLSID_LegendControl = makeGuid("{F9473F36-0B74-11D2-860D-080009EC5D50}");

enum : DISPID {
    DISPID_LEGEND_DATASETNAMEFORMAT = 1, // property, 16-bit
    DISPID_LEGEND_REMOVEITEM = 2,
    DISPID_LEGEND_RENAMEITEM = 3,
    DISPID_LEGEND_UPDATEITEM = 4,
    DISPID_LEGEND_CHECKITEM = 5,
    DISPID_LEGEND_SELECTITEM = 7,
    DISPID_LEGEND_REMOVEALLITEMS = 8,
    DISPID_LEGEND_SETCONTEXTMENUSOURCE = 10,
    DISPID_LEGEND_ADDITEM = 11,
    DISPID_LEGEND_GETITEM = 13,
};

class ORVEXA_EXPORT CTEVLegend : public QWidget {
    Q_OBJECT
public:
    explicit CTEVLegend(QWidget* parent = nullptr);
    ~CTEVLegend() override;

    // Creates the control filling this window, which becomes parent's child at rect with the
    // control id; shown when style has WS_VISIBLE (0x10000000). FALSE without the control or when
    // one is held already; CreateResult() then says why.
    BOOL Create(const QString& windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);
    HRESULT CreateResult() const { return m_host.CreateResult(); }
    IUnknown* GetControlUnknown() const;

    short GetnDataSetNameFormat();
    void SetnDataSetNameFormat(short format);
    BOOL RemoveItem(const QString& name);
    BOOL RenameItem(const QString& oldName, const QString& newName);
    BOOL UpdateItem(const QString& name, long a, long b, long c, long d, long e);
    BOOL CheckItem(const QString& name, long state);
    BOOL SelectItem(const QString& name);
    void SetContextMenuSource(BOOL source);
    BOOL AddItem(const QString& name, long a, long b, long c, long d, long e, long f);
    BOOL GetItem(const QString& name, long* a, long* b, long* c, long* d, long* e, long* f);

signals:
    void ItemDblClick(const QString& name);
    void ItemChecked(const QString& name, long state);

protected:
    // Arguments in their order; an answer without a value counts as FALSE.
    BOOL call(DISPID member, std::initializer_list<const VARIANT*> args)
    {
        return m_host.Call(member, args, FALSE);
    }

    CControlHost m_host{CLSID_LegendControl};
};

// The legend wrapper over an existing legend object: no window of its own, it only forwards
// calls. Detaching releases the object without destroying the control.
class ORVEXA_EXPORT CDTEVLegend : public CTEVLegend {
    Q_OBJECT
public:
    using CTEVLegend::CTEVLegend;
    ~CDTEVLegend() override;

    // FALSE for null, for an object without IDispatch, or when a control is held already (the
    // first one stays).
    BOOL AttachControl(IUnknown* control);
    // Only an attached object is let go; a created control stays with its window.
    void DetachControl();
    bool IsAttached() const { return m_host.IsAttached(); }

    BOOL RemoveAllItems();
};

} // namespace Spectrum

// CDataNav: the window through which a module or a dialog holds the suite's data tree (files,
// their storages and the storages' data sets) and calls it by dispatch id. The tree's two
// canonical-name events come out of the wrapper as signals, so a dialog connects to them without
// knowing the control's class.
#pragma once

#include "Spectro/ModuleFramework/ControlWrapper.h"

namespace Spectrum {

inline constexpr CLSID CLSID_DataNavControl = makeGuid("{79559687-39AE-11D1-9DCE-080009EC5D5D}");

class ORVEXA_EXPORT CDataNav : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID {
        DISPID_NOTIFYUSINGCANONICALNAME = 1,
        DISPID_SHORTFILENAMES = 2,
        DISPID_SHOWSELALWAYS = 3,
        DISPID_SETSHOWEX = 9,
        DISPID_DELETEITEMEX = 12,
        DISPID_DELETEALLITEMS = 15,
        DISPID_GETSELECTIONEX = 17,
        DISPID_SETDATA = 18,
        DISPID_GETSHOWEX = 20,
        DISPID_RENAMEITEMEX = 21,
    };
    explicit CDataNav(QWidget* parent = nullptr) : CControlWrapper(CLSID_DataNavControl, parent) {}
    void SetNotifyUsingCanonicalName(BOOL on);
    void SetShortFilenames(BOOL on);
    void SetShowSelAlways(BOOL on);
    // The selected item's packed name into selection; the control's answer.
    short GetSelectionEx(QString* selection);
    // Hands the control a source of ITevEnumDatasets; the control's answer.
    SCODE SetData(IUnknown* source);
    // Members by canonical name; FALSE without a control or for a name the tree does not hold.
    BOOL SetShowEx(const QString& canonical, BOOL show);
    BOOL GetShowEx(const QString& canonical);
    BOOL DeleteItemEx(const QString& canonical);
    BOOL RenameItemEx(const QString& oldName, const QString& newName);
    void DeleteAllItems();

signals:
    // The user selected an item (its canonical name; parts below its level are empty).
    void ItemSelectedEx(const QString& canonical);
    // The tree asks whether to show an item while it fills; include is TRUE on entry.
    void AskIncludeItemEx(const QString& canonical, BOOL* include);

protected:
    void OnControlChanged() override;
};

} // namespace Spectrum

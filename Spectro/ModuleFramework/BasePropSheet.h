// CBasePropSheet: the base of the modules' method property sheets. It has neither Help nor Apply
// button, offers its pages to the method text control through ITEVMethodPropertySheet, and after
// OK asks the attached method text control to rebuild its text from the pages.
//
// The sheet's COM face counts its own references: a method text control may keep it after the
// sheet is gone, and then finds no pages.
#pragma once

#include "Common/TevUI/CSHelp.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Platform/Resources/Resources.h"

#include <QPointer>

namespace Spectrum {

class CMethod;

class ORVEXA_EXPORT CBasePropSheet : public CCSHelpPSheet {
    Q_OBJECT
public:
    CBasePropSheet(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);
    CBasePropSheet(const QString& caption, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CBasePropSheet() override;

    // Null detaches the method text control (TRUE). A CMethod is kept and given the sheet
    // (RegisterPropertySheet); TRUE. Any other window: FALSE, and nothing changes.
    BOOL AttachMethodControl(QWidget* control);
    CMethod* methodControl() const { return m_pMethodControl; }

    // The base's answer; after IDOK the attached method text control updates its text.
    int DoModal() override;

    // The sheet's controlling IUnknown (it answers ITEVMethodPropertySheet); no reference added.
    IUnknown* GetControllingUnknown();

protected:
    QPointer<CMethod> m_pMethodControl; // the caller's

private:
    class SheetObject;
    void init();

    SheetObject* m_object = nullptr; // one reference held
    // The resources of the module that made the sheet, current while the method text control
    // calls in.
    Platform::Resources::ResourceHandle m_resources = nullptr;
};

} // namespace Spectrum

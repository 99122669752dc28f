// CSpcBaseView: the base of the spectrum window's three views (graph tabs, processing, method).
// The edit commands go to the control the derived view names; when another view becomes active
// the document's undo context is let go, so undo steps of one view do not act on another.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/VariableSplitter.h"

#include <QPointer>
#include <QWidget>

class CCmdUI;

namespace Spectrum {

class CSpectrumDoc;
class CControlWrapper;

class ORVEXA_EXPORT CSpcBaseView : public QWidget, public IFrameView {
    Q_OBJECT
public:
    explicit CSpcBaseView(CSpectrumDoc* document, QWidget* parent = nullptr);
    ~CSpcBaseView() override;

    CSpectrumDoc* GetDocument() const { return m_document; }
    QObject* viewDocument() const override;
    // The view's first showing: derived views create their controls here (once).
    void OnInitialUpdate() override {}
    // The document changed.
    virtual void OnUpdate() {}
    // The view became active (or inactive) in favour of activated; deactivated lost it.
    virtual void OnActivateView(BOOL activate, CSpcBaseView* activated, CSpcBaseView* deactivated);

    // The pane to show under a caption (views without panes ignore it).
    virtual void SetActivePane(QWidget* pane, UINT titleId);
    // The control shown and its title; null when none.
    virtual void GetActivePane(QWidget** pane, QString& title) const;

    // Copy, cut, paste, select all (and clear, which does nothing); FALSE for other ids.
    BOOL OnEditCommand(UINT id);
    BOOL OnUpdateEditCommand(UINT id, CCmdUI* ui) const;
    static bool isEditCommand(UINT id);

    CControlWrapper* editControl() const;

protected:
    void setEditControl(QWidget* control) { m_pEditControl = control; }
    QWidget* rawEditControl() const { return m_pEditControl; }

private:
    QPointer<CSpectrumDoc> m_document;
    QPointer<QWidget> m_pEditControl;
};

} // namespace Spectrum

// CPhotoView: the base of the photometric window's four panes. A pane hosts the document's
// controls, keeps them filling it, passes the edit commands to the control it shows, shows that
// control's pages in the container's pinned property sheet, and lets the user drag the curve
// controls out as embedded objects.
//
// The panes: CStandardGridView (standard table, with the hidden method text beside it),
// CCalCrvView (calibration curve), CUnknownGridView (sample table, or the SEP table in SEP mode;
// both live in it, one shown) and CUnkGrfView (sample graph). Each makes its controls through the
// document when it is created; a control that cannot be made fails the pane.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QPointer>
#include <QWidget>

class CCmdUI;

namespace Spectrum {
class CControlWrapper;
}

namespace Photometric {

class CPhotoDoc;

class CPhotoView : public QWidget {
    Q_OBJECT
public:
    CPhotoView(CPhotoDoc* document, QWidget* parent);
    ~CPhotoView() override;

    CPhotoDoc* GetDocument() const { return m_document; }
    // Makes the pane's controls through the document: FALSE without a document or when one of
    // them cannot be made.
    virtual BOOL CreateControls() = 0;
    // The control the pane shows (null when none).
    virtual Spectrum::CControlWrapper* GetControl() const = 0;
    // The pane's title, in the module's language.
    virtual QString GetTitle() const = 0;
    // The controls fill the pane.
    virtual void ResizeControl();

    // The control's pages in the pinned sheet under "<title> Properties"; an absent sheet is made
    // only with create. Without the right to edit settings under security the sheet shows nothing.
    void UpdatePropertySheet(BOOL create = FALSE);
    // Drags the control's saved state out as an embedded object (copy or move); the drop effect.
    Q_INVOKABLE DWORD DragControl();
    // The view became active (or inactive) in favour of activated; deactivated lost it. Moving
    // between panes of one window leaves the sheet alone.
    void OnActivateView(BOOL activate, CPhotoView* activated, CPhotoView* deactivated);

    // Cut, copy, paste, select all and Properties; FALSE for other ids.
    BOOL OnCommand(UINT id);
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The pane's control takes the keys: the focus goes on to its first widget that takes it (a
    // table's grid), so that typing in a table pane reaches its cells.
    void focusInEvent(QFocusEvent* event) override;
    BOOL CanEditSettings() const;

private:
    QPointer<CPhotoDoc> m_document;
};

class CStandardGridView final : public CPhotoView {
    Q_OBJECT
public:
    using CPhotoView::CPhotoView;
    BOOL CreateControls() override;
    Spectrum::CControlWrapper* GetControl() const override;
    QString GetTitle() const override;
};

class CCalCrvView final : public CPhotoView {
    Q_OBJECT
public:
    using CPhotoView::CPhotoView;
    BOOL CreateControls() override;
    Spectrum::CControlWrapper* GetControl() const override;
    QString GetTitle() const override;
};

class CUnknownGridView final : public CPhotoView {
    Q_OBJECT
public:
    using CPhotoView::CPhotoView;
    BOOL CreateControls() override;
    // The SEP table in SEP mode, else the sample table.
    Spectrum::CControlWrapper* GetControl() const override;
    QString GetTitle() const override;
    // Both tables fill the pane.
    void ResizeControl() override;
};

class CUnkGrfView final : public CPhotoView {
    Q_OBJECT
public:
    using CPhotoView::CPhotoView;
    BOOL CreateControls() override;
    Spectrum::CControlWrapper* GetControl() const override;
    QString GetTitle() const override;
};

} // namespace Photometric

// CMethod: the window of the suite's method text control (CLSID_MethodTextControl, declared with
// its members in ITEVMethodText.h) and the module's calls into it. The method view shows one; the
// document makes hidden ones whenever a data set's method text is read, written or copied. The
// wrapper only turns calls into dispatch calls; the text and its storage are the control's.
#pragma once

#include "Container/Interfaces/ITEVMethodText.h"
#include "Platform/Base/Export.h"
#include "Spectro/ModuleFramework/ControlHost.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace Spectrum {

// Window styles that Create honours (the rest are accepted for the familiar call form).
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;

class ORVEXA_EXPORT CMethod : public QWidget {
    Q_OBJECT
public:
    explicit CMethod(QWidget* parent = nullptr);
    ~CMethod() override;

    // Creates the control (with no persisted state) filling this window, which becomes parent's
    // child at rect with the control id id (its objectName is windowName); shown with WS_VISIBLE.
    // FALSE when a control is held already, or when it cannot be created or has no window;
    // CreateResult() then says why.
    BOOL Create(const QString& windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id);
    HRESULT CreateResult() const { return m_host.CreateResult(); }
    // The control object (null before Create), e.g. for its IPersistStorage.
    IUnknown* GetControlUnknown() const;

    // Connects the control to the method sheet (its controlling IUnknown) whose pages it describes.
    BOOL RegisterPropertySheet(IUnknown* sheet);
    // Rebuilds the text from the registered sheet's pages.
    BOOL UpdateText();
    // Appends a paragraph: a title and a rows x 2 table of labels and values.
    BOOL AddParagraph(const QString& title, const VARIANT& text);
    void ResetControl();
    // Replaces text in the method text.
    BOOL SearchAndReplace(const QString& find, const QString& replace);

private:
    CControlHost m_host{CLSID_MethodTextControl};
};

// Appends the method text rows that a converted file brings to a method text control as
// paragraphs: each row labelled marker closes a paragraph of the rows before it, and its value is
// that paragraph's title. Rows after the last marker are not added. Nothing without a control.
ORVEXA_EXPORT void AddMarkedParagraphs(IUnknown* control, const QStringList& labels,
                                       const QStringList& values, const QString& marker);
// One paragraph of label and value rows; FALSE when the control did not take it.
ORVEXA_EXPORT BOOL AddMethodParagraph(IUnknown* control, const QString& title, const MethodText::Rows& rows);

} // namespace Spectrum

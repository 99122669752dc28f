// The views of the spectrum document's window as the document knows them: the method view, which
// stores itself when it is first shown with how it shows a data set's method, and the name of the
// view that prints, from where the frame says while it exists. A part the document CSpectrumDoc
// holds (SpectrumDoc.h).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Spectrum {

class CMemoryStorage;
class CSpectrumDoc;

class ORVEXA_EXPORT CDocumentViews {
public:
    explicit CDocumentViews(CSpectrumDoc& document) : m_doc(document) {}
    CDocumentViews(const CDocumentViews&) = delete;
    CDocumentViews& operator=(const CDocumentViews&) = delete;

    // The method view and how it shows a data set's method (null: the empty method); a null view
    // shows nothing.
    void SetActiveView(QWidget* view, std::function<void(CMemoryStorage*)> showMethod = {})
    {
        m_pActiveView = view;
        m_showMethod = std::move(showMethod);
    }
    QWidget* GetActiveView() const { return m_pActiveView; }
    // The method view shows the method (null: the empty one); nothing without the view.
    void ShowMethod(CMemoryStorage* method) const;

    // The window's views name the one that prints (the frame installs it while it exists).
    void SetActiveViewNameSource(std::function<QString()> source) { m_activeViewName = std::move(source); }
    // Empty without a report generator (nothing can be printed or linked) or without a window.
    QString GetActiveViewName() const;

private:
    CSpectrumDoc& m_doc;
    QPointer<QWidget> m_pActiveView;
    std::function<void(CMemoryStorage*)> m_showMethod;
    std::function<QString()> m_activeViewName;
};

} // namespace Spectrum

// CPhotoDocReports: the photometric document's report items, the summary and history fillings that
// the module's report client asks for and the loading of a report object from a photometric file.
// It keeps no state of its own: the graph choice's runner stays with the document.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
#include "Platform/Com/Unknown.h"

#include <QString>

#include <functional>

namespace Photometric {

class CPhotoDoc;
class CSelectGraphDialog;

class CPhotoDocReports {
public:
    explicit CPhotoDocReports(CPhotoDoc& document) : m_doc(document) {}

    // The summary item's three paragraphs from the file properties; FALSE when the object is not
    // a summary control.
    BOOL FillSummaryObject(IUnknown* object);
    // The history item: the file history when the first link is "Link 1", else the method
    // history; FALSE when the object is not a history control. An empty history hands nothing.
    BOOL FillHistoryObject(IUnknown* object, const VARIANT& links);
    // A report object loaded from the storage of its kind in the file at path (the document's own
    // storage with useOwnStorage); a curve asks which graph. 0 loaded; 1 not (no kind, no graph
    // chosen, no such storage); a negative result when the file cannot be opened.
    int LoadLinkedObject(const QString& path, IUnknown* object, BOOL useOwnStorage);
    // How the graph choice is run (tests answer it); by default modally.
    void SetGraphChoiceRunner(std::function<int(CSelectGraphDialog&)> runner);

private:
    CPhotoDoc& m_doc;
};

// The class id of a report object or hosted control (one of the suite's controls); FALSE for
// anything else.
BOOL GetControlClassId(IUnknown* object, CLSID& clsid);

} // namespace Photometric

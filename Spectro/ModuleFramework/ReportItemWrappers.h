// The history and summary controls that the modules fill in report items: a wrapper attaches to
// the item's control (AttachControl) and hands it the events or paragraphs, typed.
#pragma once

#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"

#include <QList>
#include <QPair>

namespace Spectrum {

inline constexpr CLSID CLSID_HistoryControl = makeGuid("{9A1CFE03-D129-11D0-954C-0800096B7523}");
inline constexpr CLSID CLSID_SummaryControl = makeGuid("{1379A7C5-7E96-437A-9E7F-0D5AA597AFE7}");

class ORVEXA_EXPORT CHistory : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID { DISPID_CLEAR = 7, DISPID_SETHISTORYEVENT = 9 };
    explicit CHistory(QWidget* parent = nullptr) : CControlWrapper(CLSID_HistoryControl, parent) {}
    // Removes every shown event; the control's answer (FALSE without one).
    BOOL Clear();
    // Hands the control copies of the events (its typed face); FALSE without a control or face.
    BOOL SetHistoryEvents(const CHistoryEventArray& events);
};

class ORVEXA_EXPORT CSummary : public CControlWrapper {
    Q_OBJECT
public:
    enum : DISPID { DISPID_ADDPARAGRAPH = 7 };
    explicit CSummary(QWidget* parent = nullptr) : CControlWrapper(CLSID_SummaryControl, parent) {}
    // Appends a titled paragraph of label and value rows; the control's answer (FALSE without one).
    BOOL AddParagraph(const QString& title, const QList<QPair<QString, QString>>& rows);
};

// Attachable forms, put over controls that report objects hold (AttachControl, DetachControl).
class ORVEXA_EXPORT CHistoryWrapper : public CHistory {
    Q_OBJECT
public:
    using CHistory::CHistory;
};

class ORVEXA_EXPORT CSummaryWrapper : public CSummary {
    Q_OBJECT
public:
    using CSummary::CSummary;
};

} // namespace Spectrum

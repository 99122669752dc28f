/*
 * Turns typed C++ data into what the report controls accept: events go through a queried
 * interface, while clearing and paragraphs go through dispatch calls by id.
 */
#include "Spectro/ModuleFramework/ReportItemWrappers.h"

#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/ModuleFramework/ManageState.h"

namespace Spectrum {

BOOL CHistory::SetHistoryEvents(const CHistoryEventArray& events)
{
    ComPtr<ITEVHistoryControl> history;
    IUnknown* control = GetControlUnknown();
    if (!control || FAILED(control->QueryInterface(ITEVHistoryControl::iid, history.putVoid())) || !history)
        return FALSE;
    history->SetHistoryEvents(events);
    return TRUE;
}

BOOL CHistory::Clear()
{
    return call(DISPID_CLEAR, {});
}

// Row i of the table holds the label, then its value. If the table cannot be created, the control
// is not called.
BOOL CSummary::AddParagraph(const QString& title, const QList<QPair<QString, QString>>& rows)
{
    CPropPageSafeArray table;
    if (!table.CreateTable(LONG(rows.size())))
        return FALSE;
    for (int i = 0; i < rows.size(); ++i)
        table.SetElement(i, rows[i].first, rows[i].second);
    const Platform::Com::Variant text = Platform::Com::Variant::fromString(title);
    // Detach passes the array to this plain VARIANT, which frees nothing by itself, hence the
    // VariantClear after the call whatever the answer.
    VARIANT value = table.Detach();
    const BOOL answer = call(DISPID_ADDPARAGRAPH, {&text, &value});
    VariantClear(&value);
    return answer;
}

} // namespace Spectrum

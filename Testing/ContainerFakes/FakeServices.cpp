/*
 * Plays several independent services from fields that a test sets and reads. The report generator
 * records what clients add, and its text groups can be read back one at a time through
 * GetNextTextGroup. The progress meter logs its calls in any state, but moves only between a
 * successful Begin and the next End. The menu handler logs commands and passes them to an optional
 * callback, while its update calls mostly answer from the enabled and checked tables.
 */
#include "Testing/ContainerFakes/ContainerFakes.h"

#include "Platform/Com/Automation.h"

namespace Testing {

// ---- Security store -------------------------------------------------------------------------

BOOL FakeSecurityStore::GetCurrentUser(QString* user, QString* full, QString* groupName)
{
    // An unset full name stands for nobody being logged in: the answer is FALSE and the outputs
    // stay untouched.
    if (!fullName)
        return FALSE;
    if (user)
        *user = login;
    if (full)
        *full = *fullName;
    if (groupName)
        *groupName = group;
    return TRUE;
}

// ---- Report generator -----------------------------------------------------------------------

HRESULT RecordingReportMaker::AddClient(const GUID* client, const QString* group, const QString* menuText)
{
    // Null arguments are recorded as GUID_NULL or empty strings, and the call is recorded even
    // when addClientResult is a failure.
    clients.push_back(
        {client ? *client : GUID_NULL, group ? *group : QString(), menuText ? *menuText : QString()});
    callOrder << QStringLiteral("AddClient");
    return addClientResult;
}

HRESULT RecordingReportMaker::AddPrintableItem(const GUID* group, const GUID* control, const QString* name,
                                               VARIANT* firstNames, VARIANT* secondNames, VARIANT* flag,
                                               LONG kind, const GUID* linkControl, const QString* menuText)
{
    PrintableItem item{group ? *group : GUID_NULL,
                       control ? *control : GUID_NULL,
                       linkControl ? *linkControl : GUID_NULL,
                       name ? *name : QString(),
                       menuText ? *menuText : QString(),
                       Platform::Com::ReadBstrVector(firstNames),
                       Platform::Com::ReadBstrVector(secondNames),
                       flag ? flag->vt : VARTYPE(VT_EMPTY),
                       0,
                       kind};
    // The value is read from a VT_BOOL alone. flagValue keeps the raw boolVal, so VARIANT_TRUE
    // (-1) can be told from a plain 1, while flag holds just 0 or 1.
    if (flag && flag->vt == VT_BOOL) {
        item.flag = flag->boolVal ? 1 : 0;
        item.flagValue = flag->boolVal;
    }
    printableItems.push_back(std::move(item));
    callOrder << QStringLiteral("AddPrintableItem");
    return S_OK;
}

HRESULT RecordingReportMaker::AddTextGroup(const GUID* client, const QString* title, VARIANT* fields)
{
    // The array is taken over: read, then freed here.
    TextGroup g{client ? *client : GUID_NULL, title ? *title : QString(),
                Platform::Com::ReadBstrVector(fields)};
    if (fields)
        VariantClear(fields);
    textGroups.push_back(std::move(g));
    callOrder << QStringLiteral("AddTextGroup");
    return S_OK;
}

// Walks the groups with a cursor kept between calls. An empty groupName restarts it, and handing
// back the title just received moves on. With two groups, the calls give the first, the second,
// then E_FAIL with the outputs unchanged. The incoming title is not looked up.
HRESULT RecordingReportMaker::GetNextTextGroup(GUID* client, QString* groupName, VARIANT* fieldNames)
{
    if (groupName && groupName->isEmpty())
        m_nextGroup = 0;
    if (m_nextGroup >= textGroups.size())
        return E_FAIL;
    const TextGroup& g = textGroups[m_nextGroup++];
    if (client)
        *client = g.clsid;
    if (groupName)
        *groupName = g.title;
    if (fieldNames) {
        VariantClear(fieldNames);
        // For a group listed here the caller gets the number of fields as a VT_I4 in place of
        // their names.
        if (groupsWithoutNames.contains(g.title)) {
            fieldNames->vt = VT_I4;
            fieldNames->lVal = LONG(g.fields.size());
        } else {
            Platform::Com::PutBstrVector(fieldNames, g.fields);
        }
    }
    return S_OK;
}

HRESULT RecordingReportMaker::GetFieldText(const GUID*, const QString* groupName, const QString* fieldName,
                                           QString* text, LONG* state)
{
    fieldTextCalls << (groupName ? *groupName : QString()) + QLatin1Char('/') +
                          (fieldName ? *fieldName : QString());
    // The text is filled in for S_OK exactly, not for other success codes; the state is written
    // whatever the result.
    if (text && fieldTextResult == S_OK)
        *text = fieldText;
    if (state)
        *state = fieldState;
    return fieldTextResult;
}

HRESULT RecordingReportMaker::GetFileType(QString* extension, QString* filter)
{
    if (extension)
        *extension = QStringLiteral(".rpt");
    if (filter)
        *filter = QStringLiteral("Reports (*.rpt)");
    return S_OK;
}

// ---- Progress meter -------------------------------------------------------------------------

HRESULT FakeProgressMeter::Begin(LONG lo, LONG hi, const QString& t)
{
    calls.push_back(QStringLiteral("Begin %1 %2 %3").arg(lo).arg(hi).arg(t));
    // The call is already logged, but bounds, text and position keep their earlier values. S_FALSE
    // passes SUCCEEDED, so a caller has to compare with S_OK to notice.
    if (failBegin)
        return S_FALSE;
    // The progress control keeps 16-bit bounds.
    lower = int(WORD(lo));
    // Only the low 16 bits survive: 70000 becomes 70000 - 65536 = 4464, and -1 would become 65535.
    upper = int(WORD(hi));
    text = t;
    position = lower;
    active = true;
    return S_OK;
}

HRESULT FakeProgressMeter::SetPos(LONG p, LONG* previous)
{
    calls.push_back(QStringLiteral("SetPos %1").arg(p));
    // Outside Begin and End the call succeeds without effect, and previous is not written.
    if (!active)
        return S_OK;
    if (previous)
        *previous = position;
    // The position is stored as given, without clamping it to the bounds.
    position = p;
    return S_OK;
}

HRESULT FakeProgressMeter::StepIt(LONG* previous)
{
    calls.push_back(QStringLiteral("StepIt"));
    if (!active)
        return S_OK;
    if (previous)
        *previous = position;
    position += step;
    // With bounds 0 to 100 and a step of 10, position 95 goes to 105 and wraps to 0 + (105 - 100)
    // = 5. Landing exactly on the upper bound does not wrap.
    if (position > upper) // the control wraps to its lower bound
        position = lower + (position - upper);
    return S_OK;
}

HRESULT FakeProgressMeter::SetStep(LONG s, LONG* previous)
{
    calls.push_back(QStringLiteral("SetStep %1").arg(s));
    if (!active)
        return S_OK;
    if (previous)
        *previous = step;
    step = s;
    return S_OK;
}

HRESULT FakeProgressMeter::End()
{
    calls.push_back(QStringLiteral("End"));
    // Bounds, position and step survive the end, so a test can still read them.
    active = false;
    text.clear();
    return S_OK;
}

// ---- Menu handler ---------------------------------------------------------------------------

HRESULT FakeMenuHandler::command(UINT id)
{
    // Logged before the callback runs, so the callback already finds its own id in commands.
    commands.push_back(id);
    if (onCommand)
        onCommand(id);
    return S_OK;
}

HRESULT FakeMenuHandler::update(UINT id, CCmdUI* c)
{
    if (!c)
        return S_OK;
    // A command missing from the table counts as enabled; the check mark is set only for commands
    // that have an entry in checked.
    auto e = enabled.find(id);
    c->Enable(e == enabled.end() || e->second);
    if (auto k = checked.find(id); k != checked.end())
        c->SetCheck(k->second);
    return S_OK;
}

// Ignores the enabled table, as OnUpdateRestart does with the opposite answer.
HRESULT FakeMenuHandler::OnUpdateFileNew(CCmdUI* c)
{
    if (c)
        c->Enable(FALSE);
    return S_OK;
}

HRESULT FakeMenuHandler::OnUpdateRestart(CCmdUI* c)
{
    if (c)
        c->Enable(TRUE);
    return S_OK;
}

} // namespace Testing

/*
 * Keeps the window's key records in a vector and narrows it to the commands in use. Load copies
 * the static module table in through Create, RemoveCommands filters that copy and hands the rest
 * back to Create, and the two lookups scan the result in table order. Create empties the old table
 * before it checks or copies, so a failed call leaves no table behind.
 */
#include "Spectro/Kinetics/Window/KineAcceleratorTable.h"

#include "Spectro/Kinetics/Window/KineWindowStrings.h"

#include <algorithm>

namespace Kinetics {

const std::vector<KineAccelerator>& CKineAcceleratorTable::moduleTable()
{
    const auto ctrl = [](Qt::Key k) { return QKeyCombination(Qt::CTRL, k); };
    const auto plain = [](Qt::Key k) { return QKeyCombination(k); };
    // Record order matters to the lookups: keyOf takes the first match, so ID_EDIT_UNDO yields
    // Alt+Backspace and not Ctrl+Z, while commandsOf for plain F9 yields start, pause, connect and
    // resume in that order until RemoveCommands thins them out.
    static const std::vector<KineAccelerator> table = {
        {ctrl(Qt::Key_A), ID_EDIT_SELECT_ALL},
        {ctrl(Qt::Key_C), ID_EDIT_COPY},
        {ctrl(Qt::Key_D), ID_ENZ_GRAPH_AUTOSCALE},
        {ctrl(Qt::Key_L), ID_FILE_SAVE_ALL},
        {ctrl(Qt::Key_M), ID_EDIT_METHOD},
        {ctrl(Qt::Key_N), ID_FILE_NEW},
        {ctrl(Qt::Key_O), ID_FILE_OPEN},
        {ctrl(Qt::Key_P), ID_FILE_PRINT},
        {ctrl(Qt::Key_R), ID_TMC_GRAPH_AUTOSCALE},
        {ctrl(Qt::Key_S), ID_FILE_SAVE},
        {ctrl(Qt::Key_T), ID_SETTINGS},
        {ctrl(Qt::Key_U), ID_INSTRUMENT_CONFIGURE},
        {ctrl(Qt::Key_V), ID_EDIT_PASTE},
        {QKeyCombination(Qt::ALT, Qt::Key_Backspace), ID_EDIT_UNDO},
        {QKeyCombination(Qt::SHIFT, Qt::Key_Delete), ID_EDIT_CUT},
        {ctrl(Qt::Key_Insert), ID_EDIT_COPY},
        {QKeyCombination(Qt::SHIFT, Qt::Key_Insert), ID_EDIT_PASTE},
        {QKeyCombination(Qt::ALT, Qt::Key_Return), ID_VIEW_PROPERTIES},
        {ctrl(Qt::Key_Y), ID_EDIT_REDO},
        {plain(Qt::Key_F10), ID_STOP},
        {plain(Qt::Key_F10), ID_DISCONNECT},
        {plain(Qt::Key_F11), ID_CELL_UP},
        {plain(Qt::Key_F11), ID_SIP},
        {plain(Qt::Key_F12), ID_CELL_HOME},
        {plain(Qt::Key_F12), ID_PURGE},
        {ctrl(Qt::Key_F12), ID_INIT_MULTICELL},
        {ctrl(Qt::Key_F12), ID_RESET_SIPPER},
        {plain(Qt::Key_F5), ID_CELL_BLANK},
        {plain(Qt::Key_F6), ID_AUTO_ZERO},
        {QKeyCombination(Qt::SHIFT, Qt::Key_F6), ID_NEXT_PANE},
        {plain(Qt::Key_F7), ID_BASELINE},
        {plain(Qt::Key_F8), ID_GOTO_WL},
        {plain(Qt::Key_F9), ID_START},
        {plain(Qt::Key_F9), ID_PAUSE},
        {plain(Qt::Key_F9), ID_CONNECT},
        {plain(Qt::Key_F9), ID_RESUME},
        {ctrl(Qt::Key_X), ID_EDIT_CUT},
        {ctrl(Qt::Key_Z), ID_EDIT_UNDO},
    };
    return table;
}

BOOL CKineAcceleratorTable::Create(const KineAccelerator* entries, int count)
{
    Destroy();
    // A count of 0 is accepted even with a null pointer and makes a created but empty table;
    // m_bCreated tells that apart from no table at all.
    if (count < 0 || (count > 0 && !entries))
        return FALSE;
    m_entries.assign(entries, entries + count);
    m_bCreated = true;
    return TRUE;
}

void CKineAcceleratorTable::Destroy()
{
    m_entries.clear();
    m_bCreated = false;
}

BOOL CKineAcceleratorTable::Load(UINT resourceId)
{
    Destroy();
    if (resourceId != IDR_KINETICS_TYPE)
        return FALSE;
    const std::vector<KineAccelerator>& table = moduleTable();
    return Create(table.data(), int(table.size()));
}

BOOL CKineAcceleratorTable::RemoveCommands(const QList<quint16>& commands)
{
    if (!m_bCreated)
        return FALSE;
    // Survivors are gathered in a vector of their own, because Create clears m_entries before it
    // copies; passing it a pointer into m_entries would read erased records.
    std::vector<KineAccelerator> kept;
    for (const KineAccelerator& a : m_entries)
        if (a.command != 0 && !commands.contains(quint16(a.command)))
            kept.push_back(a);
    return Create(kept.data(), int(kept.size()));
}

BOOL CKineAcceleratorTable::LoadFiltered(UINT resourceId, const QList<quint16>& commands)
{
    // The load starts again from the whole module table, so commands dropped by an earlier call
    // return unless the new list names them too.
    if (!Load(resourceId))
        return FALSE;
    return RemoveCommands(commands);
}

QList<UINT> CKineAcceleratorTable::commandsOf(QKeyCombination key) const
{
    QList<UINT> commands;
    for (const KineAccelerator& a : m_entries)
        if (a.key == key)
            commands.append(a.command);
    return commands;
}

QKeyCombination CKineAcceleratorTable::keyOf(UINT command) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [command](const KineAccelerator& a) { return a.command == command; });
    return it == m_entries.end() ? QKeyCombination() : it->key;
}

} // namespace Kinetics

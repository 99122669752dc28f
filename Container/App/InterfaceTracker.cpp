/*
 * Sums reference changes per interface ID and turns the sums into text lines for the debug log.
 * Add feeds a small list, Lines reads it and asks the virtual Name for a label, and Trace logs the
 * lines and sets the flag that makes Add return at once. The derived tracker supplies only labels,
 * so the counting is the same in both classes.
 */
#include "Container/App/InterfaceTracker.h"

#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVContainerMenuHandler.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Container/Interfaces/ITEVRegisteredUser.h"
#include "Container/Interfaces/ITEVReportMaker.h"
#include "Container/Interfaces/ITEVSecurityStore.h"
#include "Container/Interfaces/ITEVUndoManager.h"

#include <QLoggingCategory>

namespace Container {

namespace {
Q_LOGGING_CATEGORY(lcInterfaces, "orvexa.container.interfaces")
}

InterfaceTracker::~InterfaceTracker() = default;

void InterfaceTracker::Add(REFIID iid, int delta)
{
    if (m_traced)
        return;
    for (auto& [id, count] : m_counts)
        if (id == iid) {
            // Deltas are signed: +1, +1, -1 leaves 1. An entry that falls to 0 stays in the list,
            // so Lines still reports it.
            count += delta;
            return;
        }
    m_counts.emplace_back(iid, delta);
}

// A result of 0 means either an interface never seen or one whose changes cancel out.
int InterfaceTracker::Count(REFIID iid) const
{
    for (const auto& [id, count] : m_counts)
        if (id == iid)
            return count;
    return 0;
}

QString InterfaceTracker::Name(REFIID) const
{
    return {};
}

QStringList InterfaceTracker::Lines() const
{
    QStringList out;
    for (const auto& [id, count] : m_counts) {
        // The label falls back in steps: the known name, the GUID as text, then a fixed phrase.
        QString name = Name(id);
        if (name.isEmpty())
            name = StringFromGUID(id);
        if (name.isEmpty())
            name = QStringLiteral("UNNAMED INTERFACE");
        out << QStringLiteral("%1: \treference count == %2\n").arg(name).arg(count);
    }
    return out;
}

void InterfaceTracker::Trace()
{
    if (m_traced)
        return;
    m_traced = true;
    // The logging stream ends each message with its own line break, so the one from Lines is cut
    // off.
    for (const QString& line : Lines())
        qCDebug(lcInterfaces).noquote() << line.chopped(1);
}

QString ContainerInterfaceTracker::Name(REFIID iid) const
{
    // The report generator's client interface of the container (its text fields).
    static constexpr IID kReportMakerClient = makeGuid("{FA04AFE1-C150-11D0-ACA7-444553540000}");
    static const std::pair<GUID, const char*> names[] = {
        {ITEVContainer::iid, "ITEVContainer"},
        {ITEVInstrumentBarSink::iid, "ITEVInstrumentBarSink"},
        {ITEVContainerMenuHandler::iid, "ITEVContainerMenuHandler"},
        {ITEVUndoManager::iid, "ITEVUndoManager"},
        {ITEVOutputWindow::iid, "ITEVOutputWindow"},
        {ITEVProgressMeter::iid, "ITEVProgressMeter"},
        {ITEVRegisteredUser::iid, "ITEVRegisteredUser"},
        {kReportMakerClient, "ITEVReportMakerClient"},
        {ITEVSecurityStore::iid, "ITEVSecurityStore"},
        {ILIMSConnection::iid, "ILIMSConnection"},
    };
    for (const auto& [id, name] : names)
        if (id == iid)
            return QString::fromLatin1(name);
    return {};
}

} // namespace Container

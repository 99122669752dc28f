// The control library shows the table model's failures to the user: while it is loaded, every
// failure the model reports becomes a message box (OK button) through the message service, which
// tests replace as they replace every other box.
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"

namespace PhotoTbl {

namespace {

class CFailureMessages final : public ITableFailureReport {
public:
    CFailureMessages() : m_previous(InstallTableFailureReport(this)) {}
    ~CFailureMessages() override
    {
        // Unloaded while another report stands in for it: that one stays.
        ITableFailureReport* current = InstallTableFailureReport(m_previous);
        if (current != this)
            InstallTableFailureReport(current);
    }
    CFailureMessages(const CFailureMessages&) = delete;
    CFailureMessages& operator=(const CFailureMessages&) = delete;

    void ReportFailure(const QString& message) override
    {
        TevUtil::Message m;
        m.text = message;
        m.style = MB_OK;
        TevUtil::messageService().show(m);
    }

private:
    ITableFailureReport* m_previous;
};

const CFailureMessages g_failureMessages;

} // namespace

} // namespace PhotoTbl

// What every program that links the control library refers to (CMakeLists.txt), so that the
// library is loaded and its report installed even where the program calls the model alone.
extern "C" ORVEXA_EXPORT const void* orvexa_table_failure_messages()
{
    return &PhotoTbl::g_failureMessages;
}

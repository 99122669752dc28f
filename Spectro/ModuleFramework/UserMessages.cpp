/*
 * Carries a module's text to the container's output window or to a message box, and runs the save
 * question before a close as a loop over two callbacks.
 */
#include "Spectro/ModuleFramework/UserMessages.h"

#include "Common/TevUtil/MessageService.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Platform/Com/Automation.h"

namespace Spectrum {

void TellOutputWindow(const QString& line)
{
    const auto container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<ITEVOutputWindow> output;
    if (container && SUCCEEDED(container->GetOutputWindow(output.put())) && output) {
        BSTR text = SysAllocQString(line + QLatin1Char('\n'));
        output->AddText(text);
        SysFreeString(text);
    }
}

int ShowModuleMessage(UINT id, const QString& text, UINT style, QWidget* parent)
{
    TevUtil::Message message;
    message.text = text;
    message.id = id;
    message.style = style;
    message.parent = parent;
    return TevUtil::messageService().show(message);
}

bool AskSaveBeforeClose(const std::function<int(UINT defaultButton)>& ask, const std::function<bool()>& save)
{
    // Only a failed save comes round again. The first question has the first button as default,
    // every later one the third, so pressing Enter repeatedly cannot keep retrying a save that
    // fails.
    for (UINT defaultButton = MB_DEFBUTTON1;; defaultButton = MB_DEFBUTTON3) {
        const int answer = ask(defaultButton);
        if (answer == IDNO)
            return true;
        if (answer != IDYES)
            return false;
        if (save())
            return true;
    }
}

} // namespace Spectrum

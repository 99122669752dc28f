// The spectrum frame's accelerator keys, run by the module frame's window keys.
// Escape resets the sipper only while the tool bar shows one, and only from the window itself, so
// that it keeps its ordinary meaning otherwise.
#include "Spectro/Spectrum/Window/SpectrumChildFrame.h"

#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QShortcut>

namespace Spectrum {

namespace {

const Spectrum::CModuleChildFrame::WindowKey kAccelerators[] = {
    {QKeyCombination(Qt::Key_F6), ID_AUTO_ZERO},
    {QKeyCombination(Qt::Key_F7), ID_BASELINE},
    {QKeyCombination(Qt::Key_F8), ID_GOTO_WAVELENGTH},
    {QKeyCombination(Qt::Key_F9), ID_START},
    {QKeyCombination(Qt::Key_F10), ID_STOP},
    {QKeyCombination(Qt::Key_F11), Spectrum::CInstrumentCommands::ID_ACCESSORY_F11_COMMAND},
    {QKeyCombination(Qt::Key_F12), Spectrum::CInstrumentCommands::ID_ACCESSORY_F12_COMMAND},
    {QKeyCombination(Qt::CTRL, Qt::Key_F12), Spectrum::CInstrumentCommands::ID_ACCESSORY_RESET_COMMAND},
};

// The spectrum windows of one main window share one set of keys.
const char kKeysName[] = "spectrumAccelerators";

} // namespace

void CSpectrumChildFrame::installAccelerators()
{
    installWindowKeys(kKeysName, kAccelerators);

    m_escapeShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escapeShortcut->setContext(Qt::WindowShortcut);
    m_escapeShortcut->setEnabled(false);
    connect(m_escapeShortcut, &QShortcut::activated, this, [this] {
        if (isActiveFrame() || !mdiArea())
            OnCommand(Spectrum::CInstrumentCommands::ID_RESET_SIPPER_COMMAND);
    });
}

void CSpectrumChildFrame::updateEscapeKey()
{
    CSpectrumDoc* doc = GetSpectrumDoc();
    if (m_escapeShortcut)
        m_escapeShortcut->setEnabled(doc && doc->GetInstrumentCommands().GetAccessoryShown() ==
                                                Spectrum::CInstrumentCommands::AccessorySipper);
}

} // namespace Spectrum

// What the instrument side tells the spectrum document: the photometer status bar reports the
// instrument's start key and the cell changer's moves; the instrument bar asks whether the current
// instrument may change (not while this module measures in the active window).
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUI/DocView.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/IPhotometerStatus.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/InstrumentBarAdvice.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/InstrumentStrings.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QWidget>

namespace Spectrum {

namespace {

// The sipper's texts by the sequence state's bits: sipping, rinsing, purging.
const UINT kSipperTexts[] = {IDS_SIPPING, IDS_SCAN_RINSING, IDS_SCAN_WASHING};

// A modal dialog is up over the main window.
bool inModalState()
{
    return QApplication::activeModalWidget() != nullptr;
}

// The main window's active child is a spectrum window.
bool spectrumFrameActive()
{
    auto* main =
        qobject_cast<TevUI::CMDIFrameWnd*>(TevUI::AfxGetApp() ? TevUI::AfxGetApp()->mainWindow() : nullptr);
    TevUI::CMDIChildWnd* active = main ? main->MDIGetActive() : nullptr;
    return dynamic_cast<CScanFrameSite*>(active) != nullptr;
}

} // namespace

class CSpectrumDoc::InstrumentSink final
    : public Platform::Com::ComObject<ISpectroInstrumentAdviseSink, CDocInstrumentBarSink> {
public:
    explicit InstrumentSink(CSpectrumDoc* doc) : m_doc(doc) {}
    void forget() { m_doc = nullptr; }

    HRESULT OnStartKey() override
    {
        if (m_doc)
            m_doc->OnInstrumentStartKey();
        return S_OK;
    }
    HRESULT OnCellPositionChanged(long cell) override
    {
        if (m_doc)
            m_doc->m_nCellPosition = cell;
        return S_OK;
    }

    HRESULT CanChangeInstrument() override
    {
        if (m_doc && m_doc->m_bAcquiring != AcqIdle && !m_doc->m_bSelectingInstrument &&
            spectrumFrameActive())
            return S_FALSE;
        return S_OK;
    }

private:
    CSpectrumDoc* m_doc;
};

void CSpectrumDoc::createInstrumentSink()
{
    auto* sink = new InstrumentSink(this);
    m_pInstrumentSink = sink;
    m_instrumentSink = ComPtr<IUnknown>(static_cast<ISpectroInstrumentAdviseSink*>(sink));
    AdviseInstrumentBar(static_cast<ITEVInstrumentBarSink*>(sink), m_dwInstrumentBarCookie);
}

void CSpectrumDoc::dropInstrumentSink()
{
    UnadviseInstrumentBar(m_dwInstrumentBarCookie);
    if (m_pPhotometerStatus)
        m_pPhotometerStatus->Advise(nullptr);
    if (m_pInstrumentSink)
        m_pInstrumentSink->forget();
}

ISpectroInstrumentAdviseSink* CSpectrumDoc::adviseSink() const
{
    return m_pInstrumentSink;
}

ITEVInstrumentBarSink* CSpectrumDoc::instrumentBarSink() const
{
    return m_pInstrumentSink;
}

void CSpectrumDoc::OnInstrumentStartKey()
{
    CTEVManageState state(moduleResources());
    // Nothing behind an open dialog, and nothing while a measurement runs (the state is the run's).
    if (inModalState() || !m_pInstrument || m_bAcquiring != AcqIdle)
        return;
    const int mode = GetScanMode();
    if ((mode == ScanAutomatic || mode == ScanRepeat) && m_bGLPCompliant && m_pMethodSheet &&
        m_pMethodSheet->GetAnalyst().isEmpty()) {
        documentMessage(IDS_ANALYST_REQUIRED, MB_OK);
        return;
    }
    m_bAcquiring = AcqScan;
    long sequence = 0, remaining = 0;
    VARIANT speeds;
    VariantInit(&speeds);
    if (SUCCEEDED(m_pInstrument->GetSipperSequenceStatus(&sequence, &remaining)) &&
        SUCCEEDED(m_pInstrument->GetPumpSpeedList(&speeds)) && !(sequence & 8) && m_pPhotometerStatus) {
        for (int bit = 0; bit < 3; ++bit)
            if (sequence & (1 << bit)) {
                m_pPhotometerStatus->SetText(spectrumString(kSipperTexts[bit]));
                break;
            }
    }
    VariantClear(&speeds);
    long next = 0;
    if (m_pInstrument->AdvanceSipperSequence(&next, 1) == S_OK && next == 1) {
        m_scanStore.SetStartKeyPending(TRUE);
        // The start runs with its own checks; a start that did not take the lock leaves the
        // document idle again.
        m_bAcquiring = AcqIdle;
        OnStartScan();
        if (m_dwInstrumentLock == 0)
            m_bAcquiring = AcqIdle;
        return;
    }
    m_bAcquiring = AcqIdle;
}

} // namespace Spectrum

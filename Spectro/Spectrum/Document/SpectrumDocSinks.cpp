#include "Spectro/Spectrum/Document/SpectrumDocSinks.h"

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
#include "Spectro/Spectrum/Document/SpectrumDoc.h"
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

// The sink answers for its owner while the owner holds it, and nothing once let go.
class CInstrumentSinks::Sink final
    : public Platform::Com::ComObject<ISpectroInstrumentAdviseSink, CDocInstrumentBarSink> {
public:
    explicit Sink(CInstrumentSinks* owner) : m_owner(owner) {}
    void forget() { m_owner = nullptr; }

    HRESULT OnStartKey() override
    {
        if (m_owner)
            m_owner->m_doc.OnInstrumentStartKey();
        return S_OK;
    }
    HRESULT OnCellPositionChanged(long cell) override
    {
        if (m_owner)
            m_owner->m_doc.GetCellChanger().SetPosition(cell);
        return S_OK;
    }

    HRESULT CanChangeInstrument() override
    {
        if (m_owner && m_owner->m_doc.GetAcquisitionState() != CSpectrumDoc::AcqIdle &&
            !m_owner->m_bSelectingInstrument && spectrumFrameActive())
            return S_FALSE;
        return S_OK;
    }

private:
    CInstrumentSinks* m_owner;
};

CInstrumentSinks::CInstrumentSinks(CSpectrumDoc& doc) : m_doc(doc) {}

CInstrumentSinks::~CInstrumentSinks() = default;

void CInstrumentSinks::Advise()
{
    auto* sink = new Sink(this);
    m_pSink = sink;
    m_sink = ComPtr<IUnknown>(static_cast<ISpectroInstrumentAdviseSink*>(sink));
    AdviseInstrumentBar(static_cast<ITEVInstrumentBarSink*>(sink), m_dwBarCookie);
}

void CInstrumentSinks::Unadvise()
{
    UnadviseInstrumentBar(m_dwBarCookie);
    if (IPhotometerStatus* status = m_doc.GetPhotometerStatusBar())
        status->Advise(nullptr);
    if (m_pSink)
        m_pSink->forget();
}

ISpectroInstrumentAdviseSink* CInstrumentSinks::StatusBarSink() const
{
    return m_pSink;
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

// What the instrument side tells the spectrum document: the photometer status bar reports the
// instrument's start key and the cell changer's moves; the instrument bar asks whether the current
// instrument may change (not while this module measures in the active window). A part the document
// CSpectrumDoc holds (SpectrumDoc.h): the sink object, its advise on the instrument bar and what it
// answers; once let go, the sink answers for no document.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Unknown.h"

struct ISpectroInstrumentAdviseSink;

namespace Spectrum {

class CSpectrumDoc;

class CInstrumentSinks {
public:
    explicit CInstrumentSinks(CSpectrumDoc& document);
    ~CInstrumentSinks();
    CInstrumentSinks(const CInstrumentSinks&) = delete;
    CInstrumentSinks& operator=(const CInstrumentSinks&) = delete;

    // The sink made and advised to the instrument bar.
    void Advise();
    // The instrument bar and the photometer status bar let go of the sink, which answers nothing
    // from then on.
    void Unadvise();
    // What the photometer status bar is advised with.
    ISpectroInstrumentAdviseSink* StatusBarSink() const;

private:
    class Sink;
    CSpectrumDoc& m_doc;
    ComPtr<IUnknown> m_sink;
    Sink* m_pSink = nullptr;
    DWORD m_dwBarCookie = DWORD(-1);
    // The document choosing an instrument itself lets the bar change it during a run (nothing
    // sets it yet).
    BOOL m_bSelectingInstrument = FALSE;
};

} // namespace Spectrum

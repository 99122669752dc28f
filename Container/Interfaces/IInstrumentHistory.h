// The current instrument's history, as drivers, modules and the photometer status bar add to it.
#pragma once

#include "Platform/Com/Unknown.h"

struct IInstrumentHistory : IUnknown {
    static constexpr IID iid = makeGuid("{B2DEEBE1-7F41-11D0-ACA7-444553540000}");
    virtual HRESULT Initialize() = 0;
    // Adds a line (UTF-8) to the current instrument's history: S_OK when added (or, from a
    // thread other than the user-interface thread, queued to it in call order); E_UNEXPECTED when
    // there is no history list or no current instrument, or the line could not be added.
    virtual HRESULT AddEntry(const char* text) = 0;
};

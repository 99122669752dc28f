// The status bar's progress meter and the output window, as modules drive them.
#pragma once

#include "Platform/Com/Automation.h"

struct ITEVProgressMeter : IUnknown {
    static constexpr IID iid = makeGuid("{70C33FE1-08B2-11D1-BFE1-080009A418EF}");
    // The range takes the low 16 bits of lower and upper. S_FALSE when no meter could be made.
    virtual HRESULT Begin(LONG lower, LONG upper, const QString& text) = 0;
    virtual HRESULT SetPos(LONG position, LONG* previous) = 0;
    virtual HRESULT StepIt(LONG* previous) = 0;
    virtual HRESULT SetStep(LONG step, LONG* previous) = 0;
    virtual HRESULT End() = 0;
};

struct ITEVOutputWindow : IUnknown {
    static constexpr IID iid = makeGuid("{88E49146-CF92-11D0-9D90-0020AF233A70}");
    // Appends without a line break of its own.
    virtual HRESULT AddText(BSTR text) = 0;
    virtual HRESULT GetText(BSTR* text) = 0;
};

// A long table continued on the later pages of a print: each continuation is a new control of the
// table's class that prints further rows of the table's own data, not of a copy of it (a copy per
// page would cost the whole table again on every page).
#pragma once

#include "Platform/Com/Unknown.h"

struct ITEVPrintContinuation : IUnknown {
    static constexpr IID iid = makeGuid("{9625F314-4717-44C1-9656-6A5032C8305C}");
    // This new control continues source's table: it shares source's rows (keeping source alive
    // while it does) and keeps only its own print range. A continuation of a continuation shares
    // the table's rows. E_INVALIDARG for a source of another class or a control with rows of its own.
    virtual HRESULT ContinueFrom(IUnknown* source) = 0;
};

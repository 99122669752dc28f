// To whom the software is registered.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QString>

struct ITEVRegisteredUser : IUnknown {
    static constexpr IID iid = makeGuid("{758AA7C1-1D52-11D1-BFE1-080009A418EF}");
    // S_FALSE when the value cannot be read.
    virtual HRESULT GetUserName(QString* name) = 0;
    virtual HRESULT GetCompany(QString* company) = 0;
};

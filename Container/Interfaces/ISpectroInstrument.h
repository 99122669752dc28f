// The instrument driver as far as the container uses it.
#pragma once

#include "Platform/Com/Unknown.h"

class QWidget;

struct ISpectroInstrument : IUnknown {
    static constexpr IID iid = makeGuid("{C2C0EBB0-5A38-11D0-BC2C-00805F941CD8}");
    // The driver's configuration sheet, modal.
    virtual HRESULT ShowConfigDialog(QWidget* parent) = 0;
};
